// A 200 % enlargement of a 48-megapixel photo (8000 x 6000 to 16000 x
// 12000) written as JPG, through the library: it must work despite the
// system's policy limits. Prints the wall and CPU time of the conversion
// and the peak memory, under the load rule of every benchmark (load_rule.h).
//
//   large_resize [--loaded] DIR

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <magick/MagickCore.h>

#include "imaging/img_convert.h"
#include "load_rule.h"
#include "process_usage.h"

int main(int argc, char** argv)
{
    std::string dir = ".";
    // The last word that is not --loaded becomes the working directory.
    bool loadedAllowed = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--loaded"))
            loadedAllowed = true;
        else
            dir = argv[i];
    }
    // On Refused the reason is already on standard error.
    const bench::LoadVerdict load = bench::CheckLoadAtStart(loadedAllowed);
    if (load == bench::LoadVerdict::Refused)
        return 1;
    OnInitMagick(".", dir.c_str(), "");
    const size_t w = 8000, h = 6000;
    const std::string source = dir + "/photo48.jpg", target = dir + "/photo48-200.jpg";
    {
        // 8000 x 6000 x 3 = 144,000,000 bytes of interleaved RGB, freed when this block ends and
        // before the timed part.
        std::vector<unsigned char> rgb(w * h * 3);
        for (size_t y = 0; y < h; ++y)
            for (size_t x = 0; x < w; ++x) {
                unsigned char* p = &rgb[(y * w + x) * 3];
                // Red rises across the picture and green down it: at x = 4000, red is 4000 * 255 /
                // 8000 = 127.
                p[0] = static_cast<unsigned char>(x * 255 / w);
                p[1] = static_cast<unsigned char>(y * 255 / h);
                p[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
            }
        ExceptionInfo* exception = AcquireExceptionInfo();
        Image* image = ConstituteImage(w, h, "RGB", CharPixel, rgb.data(), exception);
        ImageInfo* info = AcquireImageInfo();
        // The "JPEG:" prefix and the magick field choose the encoder, as no real file name is
        // given.
        std::snprintf(info->filename, sizeof info->filename, "JPEG:");
        std::snprintf(info->magick, sizeof info->magick, "JPEG");
        size_t length = 0;
        void* blob = ImageToBlob(info, image, &length, exception);
        FILE* f = std::fopen(source.c_str(), "wb");
        if (!blob || !f) {
            std::fprintf(stderr, "cannot make the source\n");
            return 1;
        }
        std::fwrite(blob, 1, length, f);
        std::fclose(f);
        RelinquishMagickMemory(blob);
        DestroyImage(image);
        DestroyImageInfo(info);
        DestroyExceptionInfo(exception);
    }
    // Timing starts after the source is written, so wall and CPU cover only the conversion; the
    // peak below is the process's whole peak and so includes the source buffer too.
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = bench::OwnUsage().cpuSeconds;
    IImgConvert* object = CrceateImgConvert();
    bool ok = object->ReadImage(source.c_str());
    if (ok) {
        object->PrepareAfterRead();
        const ImgConvertInfo* info = object->GetImageInfo();
        // Each side is doubled: 8000 x 6000 becomes 16000 x 12000, written at quality 90.
        ok = object->SetOutputFormat("JPG") && object->ResizeImage(info->width * 200 / 100, info->height * 200 / 100) &&
             object->SetOutputQuality(90, "JPG", 0) && object->WriteImage(target.c_str());
    }
    if (!ok)
        std::fprintf(stderr, "failed: %s\n", object->GetErrorText());
    ReleaseImgConvert(object);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bench::ProcessUsage usage = bench::OwnUsage();
    // Kilobytes divided by 1024, floored to whole megabytes.
    std::printf("large_resize ok=%d wall=%.1fs cpu=%.1fs peak=%ld MB%s\n", ok ? 1 : 0, seconds,
                usage.cpuSeconds - cpuBefore, usage.peakKb / 1024, bench::LoadMark(load));
    bench::PrintLoadAtEnd();
    // Both pictures are removed whatever the outcome.
    std::remove(source.c_str());
    std::remove(target.c_str());
    return ok ? 0 : 1;
}
