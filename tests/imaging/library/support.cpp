/*
 * Builds and inspects test pictures with MagickCore and libheif, and drives the converter under
 * test through one fixed sequence of calls. A global gtest environment initialises MagickCore once
 * with the shared scratch folder before any test runs. Scratch creates that temporary folder
 * lazily, and NewFolder hands out numbered subfolders inside it. Generate draws a synthetic
 * gradient with a solid red corner, Encode turns an image list into bytes of a named coder, and
 * Decode reads bytes back; the picture makers and probes below are built on these three. Convert
 * and ConvertWith run read, format, resize, quality, dpi and write, stop at the first failing step
 * and record progress events.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>

#include <libheif/heif.h>
#include <magick/MagickCore.h>

#include "temp_dir.h"

namespace test {
namespace {

// Registered through AddGlobalTestEnvironment during static initialisation, so SetUp runs once
// before the first test; the error log lands in the scratch folder, which Scratch creates on its
// first call.
struct Environment : ::testing::Environment {
    void SetUp() override
    {
        const std::string log = Scratch() + "/Errorlog.txt";
        OnInitMagick(Scratch().c_str(), Scratch().c_str(), log.c_str());
    }
};
// The pointer is kept only so that the registration happens at static initialisation; gtest owns
// the environment object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// Lets ImagePtr free a whole image list, so multi-frame results from Decode and MakeFrames are
// released in one go.
struct ImageDeleter {
    void operator()(Image* image) const { DestroyImageList(image); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// Draws 8-bit pixels: red grows with x (plus shade, wrapping at 256), green grows with y, blue is
// 128 plus half the shade. For width 12 and shade 60, x=6 gives red 6*255/12+60 = 187 and blue
// 158. The caller owns the result, which is null if ConstituteImage fails.
Image* Generate(size_t width, size_t height, bool alpha, int shade)
{
    // Always four bytes per pixel; the fourth is only used when alpha is set.
    std::vector<unsigned char> pixels(width * height * 4);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(y * width + x) * 4];
            // For a 12 x 8 picture, x < 3 and y < 2 form the pure red top-left corner.
            const bool corner = x < width / 4 && y < height / 4;
            p[0] = corner ? 255 : static_cast<unsigned char>((x * 255 / width + shade) & 0xFF);
            p[1] = corner ? 0 : static_cast<unsigned char>(y * 255 / height);
            p[2] = corner ? 0 : static_cast<unsigned char>(128 + shade / 2);
            // With alpha, the right half gets alpha 64 and the left half stays opaque.
            p[3] = alpha && x >= width / 2 ? 64 : 255;
        }
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* image = ConstituteImage(width, height, alpha ? "RGBA" : "RGB", CharPixel, pixels.data(), exception);
    if (!alpha && image) {
        // ConstituteImage takes every fourth byte as the next pixel otherwise.
        DestroyImage(image);
        // Packs the first three bytes of each four-byte pixel, dropping the unused fourth, so the
        // RGB map lines up with the data.
        std::vector<unsigned char> rgb;
        for (size_t i = 0; i < width * height; ++i)
            rgb.insert(rgb.end(), &pixels[i * 4], &pixels[i * 4 + 3]);
        image = ConstituteImage(width, height, "RGB", CharPixel, rgb.data(), exception);
    }
    DestroyExceptionInfo(exception);
    return image;
}

// The "CODER:" filename prefix and the magick field select the coder, e.g. "PNG". With all set,
// ImagesToBlob writes every frame of the list; otherwise ImageToBlob writes one picture. Returns
// empty bytes when encoding fails, and the image stays owned by the caller.
Bytes Encode(Image* image, const std::string& coder, bool all)
{
    ImageInfo* info = AcquireImageInfo();
    ExceptionInfo* exception = AcquireExceptionInfo();
    std::snprintf(info->filename, sizeof info->filename, "%s:", coder.c_str());
    std::snprintf(info->magick, sizeof info->magick, "%s", coder.c_str());
    // Every frame in the list gets the same coder prefix as the info, so the whole list is written
    // in one format.
    for (Image* f = image; f; f = f->next)
        std::snprintf(f->filename, sizeof f->filename, "%s:", coder.c_str());
    size_t length = 0;
    void* blob = all ? ImagesToBlob(info, image, &length, exception) : ImageToBlob(info, image, &length, exception);
    Bytes out;
    if (blob) {
        out.assign(static_cast<unsigned char*>(blob), static_cast<unsigned char*>(blob) + length);
        // The blob is copied out first and then released with MagickCore's own allocator.
        RelinquishMagickMemory(blob);
    }
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    return out;
}

// With an empty coder MagickCore picks the format from the bytes; otherwise the prefix forces it.
// Ping reads only the header, giving size and attributes without pixels. Returns null on failure;
// the exception's details are discarded.
Image* Decode(const Bytes& data, const std::string& coder, bool ping)
{
    ImageInfo* info = AcquireImageInfo();
    ExceptionInfo* exception = AcquireExceptionInfo();
    if (!coder.empty()) {
        std::snprintf(info->filename, sizeof info->filename, "%s:", coder.c_str());
        std::snprintf(info->magick, sizeof info->magick, "%s", coder.c_str());
    }
    Image* image = ping ? PingBlob(info, data.data(), data.size(), exception)
                        : BlobToImage(info, data.data(), data.size(), exception);
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    return image;
}

} // namespace

// Function-local statics create the temporary folder on the first call and keep it alive until
// exit, so the environment and every helper share one folder.
const std::string& Scratch()
{
    static const TempDir folder;
    static const std::string path = folder.File();
    return path;
}

// The counter is shared by all names, so NewFolder("special") then NewFolder("special-out") gives
// special-1 and special-out-2; a repeated name never collides. create_directories also makes
// missing parents.
std::string NewFolder(const std::string& name)
{
    static std::atomic<int> counter{0};
    const std::string path = Scratch() + "/" + name + "-" + std::to_string(++counter);
    std::filesystem::create_directories(path);
    return path;
}

// A missing or unreadable file gives empty bytes rather than an error.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates any existing file; write errors are not reported.
void WriteFile(const std::string& path, const Bytes& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Names only, without their folder, sorted so tests can compare against a fixed list whatever
// order the directory yields; subfolders are listed too.
std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Encodes a Generate picture with shade 0. A non-empty exifOrientation must be decimal text, as
// std::stoi parses it and throws otherwise; the number goes both into the attached EXIF block and
// into the image's orientation field.
Bytes MakePicture(const std::string& coder, size_t width, size_t height, bool alpha, const std::string& exifOrientation)
{
    ImagePtr image(Generate(width, height, alpha, 0));
    if (!exifOrientation.empty()) {
        // A camera's EXIF block holding only the orientation tag.
        const unsigned char exif[] = {'E', 'x',  'i',  'f', 0,
                                      0,   'I',  'I',  42,  0,
                                      8,   0,    0,    0,   1,
                                      0,   0x12, 0x01, 3,   0,
                                      1,   0,    0,    0,   static_cast<unsigned char>(std::stoi(exifOrientation)),
                                      0,   0,    0,    0,   0,
                                      0,   0};
        StringInfo* profile = BlobToStringInfo(exif, sizeof exif);
        SetImageProfile(image.get(), "exif", profile);
        DestroyStringInfo(profile);
        // MagickCore rewrites the tag from this field when it encodes.
        image->orientation = static_cast<OrientationType>(std::stoi(exifOrientation));
    }
    return Encode(image.get(), coder, false);
}

// Attaches the icc bytes as the "icc" profile and sets both resolutions to dpi in pixels per inch
// before encoding.
Bytes MakeDescribedPicture(const std::string& coder, size_t width, size_t height, const std::string& icc, double dpi)
{
    ImagePtr image(Generate(width, height, false, 0));
    StringInfo* profile = BlobToStringInfo(icc.data(), icc.size());
    SetImageProfile(image.get(), "icc", profile);
    DestroyStringInfo(profile);
    image->x_resolution = image->y_resolution = dpi;
    image->units = PixelsPerInchResolution;
    return Encode(image.get(), coder, false);
}

// A 132-byte profile header: big-endian numbers written by put32, four-character signatures placed
// at fixed offsets, and every other byte zero.
std::string SmallRgbProfile()
{
    std::string icc(132, '\0');
    // Writes v most significant byte first: put32(0, 132) stores 0, 0, 0, 132.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            icc[at + i] = char(v >> (24 - 8 * i));
    };
    put32(0, 132);        // size
    put32(8, 0x02100000); // version 2.1
    icc.replace(12, 4, "mntr");
    icc.replace(16, 4, "RGB ");
    icc.replace(20, 4, "XYZ ");
    icc.replace(36, 4, "acsp");
    put32(68, 0x0000F6D6); // the D50 white point
    put32(72, 0x00010000);
    put32(76, 0x0000D32D);
    return icc;
}

// Each frame is shaded 60 more than the one before, so frame 2 has shade 120 and the frames
// differ; Encode with all set writes every frame.
Bytes MakeFrames(const std::string& coder, size_t width, size_t height, size_t frames)
{
    Image* list = nullptr;
    for (size_t i = 0; i < frames; ++i)
        AppendImageToList(&list, Generate(width, height, false, static_cast<int>(i * 60)));
    // Taken only after the list is complete, so every frame is freed on return, after Encode has
    // used it.
    ImagePtr holder(list);
    return Encode(list, coder, true);
}

// Encodes the same gradient and red corner as Generate, without shade, at the given bits per
// channel. "AV1" selects AV1 and any other text HEVC. Returns empty bytes when libheif has no
// encoder for it, letting callers detect that.
Bytes MakeHeif(const std::string& compression, size_t width, size_t height, int bits, int orientation)
{
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, compression == "AV1" ? heif_compression_AV1 : heif_compression_HEVC,
                                        &encoder);
    Bytes out;
    if (!encoder) {
        heif_context_free(context);
        return out;
    }
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image* image = nullptr;
    // Above 8 bits each sample takes 16 bits, little-endian, three per pixel.
    const bool wide = bits > 8;
    heif_image_create(int(width), int(height), heif_colorspace_RGB,
                      wide ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, int(width), int(height), bits);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // For 10 bits max is 1023, so x=6 of width 12 gives red 6*1023/12 = 511.
    const int max = (1 << bits) - 1;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            const bool corner = x < width / 4 && y < height / 4;
            const int rgb[3] = {corner ? max : int(x * max / width), corner ? 0 : int(y * max / height),
                                corner ? 0 : max / 2};
            for (int c = 0; c < 3; ++c) {
                if (wide) {
                    // stride counts bytes, so the row offset is applied before the cast; x * 3 + c
                    // then counts 16-bit samples.
                    auto* p = reinterpret_cast<uint16_t*>(plane + y * stride) + x * 3 + c;
                    *p = static_cast<uint16_t>(rgb[c]);
                } else {
                    plane[y * stride + x * 3 + c] = static_cast<uint8_t>(rgb[c]);
                }
            }
        }
    heif_encoding_options* options = heif_encoding_options_alloc();
    options->image_orientation = static_cast<heif_orientation>(orientation);
    heif_image_handle* handle = nullptr;
    heif_context_encode_image(context, image, encoder, options, &handle);
    heif_encoding_options_free(options);
    // Orientation 1 adds no EXIF, so upright pictures carry only the encoding option.
    if (handle && orientation != 1) {
        // Phones also record the rotation in EXIF; a reader must not apply both.
        const uint8_t exif[] = {
            'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<uint8_t>(orientation),
            0,   0,   0,  0, 0, 0, 0};
        heif_context_add_exif_metadata(context, handle, exif, sizeof exif);
    }
    // handle stays null when encoding fails; the context is still written out below.
    if (handle)
        heif_image_handle_release(handle);
    heif_image_release(image);
    heif_encoder_release(encoder);
    // libheif calls Write with each chunk of the file, and it appends the chunk to the Bytes
    // passed as userdata.
    struct Writer {
        static heif_error Write(heif_context*, const void* data, size_t size, void* userdata)
        {
            auto* bytes = static_cast<Bytes*>(userdata);
            bytes->insert(bytes->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
        }
    };
    // The first field is the writer API version.
    heif_writer writer{1, Writer::Write};
    heif_context_write(context, &writer, &out);
    heif_context_free(context);
    return out;
}

// Reads one decoded pixel as 8-bit RGB; {-1, -1, -1} means the bytes could not be decoded, a value
// no real pixel can take.
Rgb PixelAt(const Bytes& data, const std::string& coder, long x, long y)
{
    ImagePtr image(Decode(data, coder, false));
    if (!image)
        return {-1, -1, -1};
    unsigned char rgb[3] = {};
    ExceptionInfo* exception = AcquireExceptionInfo();
    ExportImagePixels(image.get(), x, y, 1, 1, "RGB", CharPixel, rgb, exception);
    DestroyExceptionInfo(exception);
    return {rgb[0], rgb[1], rgb[2]};
}

// The same seed always gives the same samples. Each base value is (x*(c+1) + y*(3-c)) % 256: for
// x=10, y=2, c=0 that is 16. Gaussian noise with standard deviation grain is added, then the sum
// is clamped to 0..255 and truncated.
std::vector<unsigned char> GrainyRgb(size_t width, size_t height, unsigned seed, double grain)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, grain);
    std::vector<unsigned char> rgb;
    rgb.reserve(width * height * 3);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            for (size_t c = 0; c < 3; ++c) {
                const double v = double((x * (c + 1) + y * (3 - c)) % 256) + noise(random);
                rgb.push_back(static_cast<unsigned char>(std::clamp(v, 0.0, 255.0)));
            }
    return rgb;
}

// HEVC picture with alpha: colours come from a PNG of the same size decoded by DecodePixels; the
// left half is opaque and the right half has alpha 128.
Bytes HeifWithAlpha(size_t width, size_t height)
{
    const Pixels source = DecodePixels(MakePicture("PNG", width, height), "PNG");
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_image* image = nullptr;
    heif_image_create(int(width), int(height), heif_colorspace_RGB, heif_chroma_interleaved_RGBA, &image);
    heif_image_add_plane(image, heif_channel_interleaved, int(width), int(height), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            // Four bytes per RGBA pixel, rows stride bytes apart.
            uint8_t* pixel = plane + y * size_t(stride) + x * 4;
            std::copy_n(&source.rgb[(y * width + x) * 3], 3, pixel);
            pixel[3] = x < width / 2 ? 255 : 128;
        }
    // Null options use libheif's defaults, and no handle is kept.
    heif_context_encode_image(context, image, encoder, nullptr, nullptr);
    Bytes out;
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* target) {
                           auto* bytes = static_cast<Bytes*>(target);
                           bytes->insert(bytes->end(), static_cast<const uint8_t*>(data),
                                         static_cast<const uint8_t*>(data) + size);
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                       }};
    heif_context_write(context, &writer, &out);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return out;
}

// samples are laid out by map, so "RGBA" needs width*height*4 bytes. Returns empty bytes if
// ConstituteImage rejects them.
Bytes EncodePixels(const std::string& coder, size_t width, size_t height, const std::string& map,
                   const std::vector<unsigned char>& samples)
{
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImagePtr image(ConstituteImage(width, height, map.c_str(), CharPixel, samples.data(), exception));
    DestroyExceptionInfo(exception);
    return image ? Encode(image.get(), coder, false) : Bytes{};
}

// As PixelAt with alpha; a decoded picture without an alpha channel (matte unset) reports alpha
// 255.
Rgba RgbaAt(const Bytes& data, const std::string& coder, long x, long y)
{
    ImagePtr image(Decode(data, coder, false));
    if (!image)
        return {-1, -1, -1, -1};
    unsigned char rgba[4] = {};
    ExceptionInfo* exception = AcquireExceptionInfo();
    ExportImagePixels(image.get(), x, y, 1, 1, "RGBA", CharPixel, rgba, exception);
    DestroyExceptionInfo(exception);
    return {rgba[0], rgba[1], rgba[2], image->matte ? rgba[3] : 255};
}

Size Measure(const Bytes& data, const std::string& coder)
{
    ImagePtr image(Decode(data, coder, false));
    Size size;
    if (image) {
        size.width = image->columns;
        size.height = image->rows;
        size.depth = image->depth;
        size.frames = GetImageListLength(image.get());
        size.magick = image->magick;
        size.dpi = image->units == PixelsPerCentimeterResolution ? image->x_resolution * 2.54 : image->x_resolution;
    }
    return size;
}

namespace {

// Converts to sRGB, then exports packed 8-bit RGB. With no picture, the error is the exception's
// reason or "no picture".
Pixels ExportPixels(Image* image, ExceptionInfo* exception)
{
    Pixels pixels;
    if (!image) {
        pixels.error = exception->reason ? exception->reason : "no picture";
        return pixels;
    }
    // Encoded for sRGB as a viewer shows them (and as the convert command's
    // PPM writer does): a PNG with a gamma of 1 holds linear values.
    TransformImageColorspace(image, sRGBColorspace);
    pixels.width = image->columns;
    pixels.height = image->rows;
    pixels.rgb.resize(pixels.width * pixels.height * 3);
    ExportImagePixels(image, 0, 0, pixels.width, pixels.height, "RGB", CharPixel, pixels.rgb.data(), exception);
    return pixels;
}

} // namespace

// A fresh exception is passed, so a picture that fails to decode reports "no picture"; Decode's
// own exception is already gone.
Pixels DecodePixels(const Bytes& data, const std::string& coder)
{
    ImagePtr image(Decode(data, coder, false));
    ExceptionInfo* exception = AcquireExceptionInfo();
    Pixels pixels = ExportPixels(image.get(), exception);
    DestroyExceptionInfo(exception);
    return pixels;
}

// Pings the JPEG for its full size, returned through width and height, then decodes with a
// jpeg:size hint of one eighth. For 100 x 60 the hint is 12x7, and a result is accepted only if it
// is at most (100+7)/8 = 13 wide.
Pixels JpegEighth(const Bytes& jpeg, size_t& width, size_t& height)
{
    width = height = 0;
    ImagePtr pinged(Decode(jpeg, "JPEG", true));
    if (!pinged)
        return Pixels{0, 0, {}, "the JPEG cannot be read"};
    width = pinged->columns;
    height = pinged->rows;
    ImageInfo* info = AcquireImageInfo();
    ExceptionInfo* exception = AcquireExceptionInfo();
    std::snprintf(info->filename, sizeof info->filename, "JPEG:");
    std::snprintf(info->magick, sizeof info->magick, "JPEG");
    // MagickCore picks the scale that reaches this size, rounded down.
    const std::string eighth =
        std::to_string(std::max<size_t>(1, width / 8)) + "x" + std::to_string(std::max<size_t>(1, height / 8));
    SetImageOption(info, "jpeg:size", eighth.c_str());
    ImagePtr image(BlobToImage(info, jpeg.data(), jpeg.size(), exception));
    Pixels pixels = ExportPixels(image.get(), exception);
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    // Only the width is checked; a wider result means the reduced decode was not used.
    if (pixels.width > (width + 7) / 8)
        return Pixels{0,
                      0,
                      {},
                      "the JPEG of " + std::to_string(width) + " x " + std::to_string(height) + " was decoded at " +
                          std::to_string(pixels.width) + " x " + std::to_string(pixels.height)};
    return pixels;
}

// Results come back in the order of paths, and each .ppm file stays beside its source.
std::vector<Pixels> ReadPixelsAsConvert(const std::vector<std::string>& paths)
{
    // One shell runs the commands side by side; each writes a binary PPM
    // beside its file, whose first frame is kept. No "[0]" after the name:
    // for PCD it picks the smallest of the stored sizes, not a frame.
    std::string script;
    for (const std::string& path : paths)
        script += "convert '" + path + "' -depth 8 'ppm:" + path + ".ppm' 2>/dev/null &\n";
    script += "wait\n";
    // The script goes to sh's standard input; pclose waits for the shell, whose "wait" waits for
    // every job. If popen fails nothing runs, and each entry gets the error below.
    FILE* shell = popen("sh", "w");
    if (shell) {
        std::fwrite(script.data(), 1, script.size(), shell);
        pclose(shell);
    }
    std::vector<Pixels> all;
    for (const std::string& path : paths) {
        all.push_back(DecodePixels(ReadFile(path + ".ppm"), "PPM"));
        if (all.back().rgb.empty())
            all.back().error = "the convert command cannot read it";
    }
    return all;
}

// Mean absolute difference per sample, from 0 to 255; differing sizes or empty data give the worst
// value, 255. Samples 10, 20 against 12, 17 give (2+3)/2 = 2.5.
double MeanDifference(const Pixels& a, const Pixels& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 255;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / double(a.rgb.size());
}

// Looks up the "exif:"-prefixed property, e.g. key "Orientation"; empty text when the bytes do not
// decode or the tag is absent.
std::string ExifValue(const Bytes& data, const std::string& coder, const std::string& key)
{
    ImagePtr image(Decode(data, coder, false));
    if (!image)
        return "";
    const char* value = GetImageProperty(image.get(), ("exif:" + key).c_str());
    return value ? value : "";
}

// Returns the named profile's raw bytes, or empty text when the bytes do not decode or the profile
// is absent.
std::string Profile(const Bytes& data, const std::string& coder, const std::string& name)
{
    ImagePtr image(Decode(data, coder, false));
    const StringInfo* profile = image ? GetImageProfile(image.get(), name.c_str()) : nullptr;
    if (!profile)
        return "";
    return std::string(reinterpret_cast<const char*>(GetStringInfoDatum(profile)), GetStringInfoLength(profile));
}

// Records every report. Cancellation is signalled only through m_cancel, never through the return
// value. With a cancel tag of "Resize", a report (tag starting "Resize", 5, 10) cancels, while (0,
// 10) or (10, 10) do not.
bool RecordingMonitor::OnProgress(const char* tag, int done, int total)
{
    events.push_back({tag ? tag : "", done, total});
    // Cancels in the middle of the step, not at its first or last report.
    if (!m_cancelOn.empty() && tag && std::string(tag).rfind(m_cancelOn, 0) == 0 && done > 0 && done < total)
        m_cancel = true;
    return true;
}

// A fresh converter for each call, released when the conversion ends.
Outcome Convert(const std::string& source, const std::string& target, const Options& options)
{
    IImgConvert* object = CrceateImgConvert();
    Outcome outcome = ConvertWith(*object, source, target, options);
    ReleaseImgConvert(object);
    return outcome;
}

// The lambda's text becomes peak->outcome: "ok" or the error text. One line is printed only when a
// measurement came back.
std::optional<PeakUse> ConvertInChild(const std::string& source, const std::string& target, const Options& options,
                                      const std::string& label)
{
    const auto peak = MeasurePeakInChild([&] {
        const Outcome outcome = Convert(source, target, options);
        return outcome.ok ? std::string("ok") : outcome.error;
    });
    if (peak)
        std::printf("%s: %ld kB, %ld ms, %s\n", label.c_str(), peak->growthKb, peak->cpuMs, peak->outcome.c_str());
    return peak;
}

// Each step runs only if all before it succeeded. Error text and code are read only on failure,
// and the read size only after a successful read.
Outcome ConvertWith(IImgConvert& converter, const std::string& source, const std::string& target,
                    const Options& options)
{
    Outcome outcome;
    IImgConvert* object = &converter;
    RecordingMonitor monitor(0, options.cancelOnTag);
    if (options.cancelledBefore)
        monitor.Cancel();
    for (int stage : {0, 2, 3, 4, 1})
        object->SetProgressMonitor(stage, &monitor);
    outcome.ok = object->ReadImage(source.c_str());
    if (outcome.ok) {
        outcome.warning = object->GetWarningText();
        // The size is taken after PrepareAfterRead, so it is the prepared picture's size.
        object->PrepareAfterRead();
        const ImgConvertInfo* info = object->GetImageInfo();
        outcome.readWidth = info->width;
        outcome.readHeight = info->height;
        outcome.ok = object->SetOutputFormat(options.format.c_str());
    }
    if (outcome.ok && options.resize)
        outcome.ok = object->ResizeImage(options.width, options.height);
    if (outcome.ok)
        outcome.ok = object->SetOutputQuality(options.quality, options.format.c_str(), 0);
    // A dpi of -1 leaves the density alone.
    if (outcome.ok && options.dpi != -1)
        outcome.ok = object->SetImageDpi(options.dpi, 1);
    if (outcome.ok)
        outcome.ok = object->WriteImage(target.c_str());
    if (!outcome.ok) {
        outcome.error = object->GetErrorText();
        outcome.code = object->GetErrorCode();
    }
    outcome.events = monitor.events;
    // The monitor lives on this stack frame, so it is detached before returning; a caller's
    // converter must not keep a pointer to it.
    for (int stage : {0, 2, 3, 4, 1})
        object->SetProgressMonitor(stage, nullptr);
    return outcome;
}

} // namespace test
