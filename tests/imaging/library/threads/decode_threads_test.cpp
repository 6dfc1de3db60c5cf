// A HEIC picture decoded on several threads (a grid's tiles on libheif's
// threads, a single coded picture's rows on libde265's) must give exactly
// the pixels of a decode on one thread, and of libheif's own decoder: a tile
// pasted twice or a row decoded before its neighbour shows as a difference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <libheif/heif.h>
#include <memory>
#include <string>
#include <vector>

#include "heif_grid.h"
#include "heif_reader.h"
#include "hevc_decoder.h"
#include "magick_env.h"
#include "progress_relay.h"
#include "thread_budget.h"

namespace imaging {
namespace {

// A photo-like picture: smooth ramps under a fixed pseudo-random grain, so
// that every block of the HEVC stream carries residuals.
std::vector<unsigned char> PhotoLike(size_t width, size_t height)
{
    std::vector<unsigned char> rgb(width * height * 3);
    uint32_t seed = 12345;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            unsigned char* p = &rgb[(y * width + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(int(x * 255 / width) + grain, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(int(y * 255 / height) + grain, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(int((x + y) % 256) / 2 + 64 + grain, 0, 255));
        }
    return rgb;
}

struct Decoded {
    unsigned long width = 0, height = 0;
    std::vector<uint8_t> plane[3]; // R, G, B rows packed
    std::vector<uint8_t> rgb;
    std::string error;
};

void PackPlanes(const uint8_t* const planes[3], const int strides[3], int width, int height, Decoded& out)
{
    out.width = static_cast<unsigned long>(width);
    out.height = static_cast<unsigned long>(height);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < height; ++y)
            out.plane[c].insert(out.plane[c].end(), planes[c] + size_t(y) * strides[c],
                                planes[c] + size_t(y) * strides[c] + width);
}

// Through the library's own path: planes as for a JPEG, else RGB.
Decoded DecodeOurs(const std::string& file, bool forJpeg)
{
    Decoded out;
    Picture picture;
    ProgressRelay relay;
    Error error = ReadHeif(reinterpret_cast<const unsigned char*>(file.data()), file.size(), false, relay, picture);
    if (!error)
        error = DecodeHeif(picture, forJpeg, relay);
    if (error) {
        out.error = error.Message("picture");
        return out;
    }
    if (forJpeg) {
        if (!picture.planes) {
            out.error = "no planes";
            return out;
        }
        const RgbPlanes& p = *picture.planes;
        PackPlanes(p.plane, p.stride, p.width, p.height, out);
        return out;
    }
    Image* image = picture.image.get();
    out.width = image->columns;
    out.height = image->rows;
    out.rgb.resize(size_t(image->columns) * image->rows * 3);
    ExceptionInfo* exception = AcquireExceptionInfo();
    if (!ExportImagePixels(image, 0, 0, image->columns, image->rows, "RGB", CharPixel, out.rgb.data(), exception))
        out.error = "cannot export pixels";
    DestroyExceptionInfo(exception);
    return out;
}

// Through libheif's own HEVC decoder, on the calling thread, as R, G, B
// planes.
Decoded DecodeReference(const std::string& file)
{
    Decoded out;
    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
    heif_context_set_max_decoding_threads(context.get(), 0);
    heif_image_handle* rawHandle = nullptr;
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr);
    if (error.code == heif_error_Ok)
        error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(rawHandle, heif_image_handle_release);
    std::unique_ptr<heif_decoding_options, void (*)(heif_decoding_options*)> options(heif_decoding_options_alloc(),
                                                                                     heif_decoding_options_free);
    options->decoder_id = "libde265";
    heif_image* rawImage = nullptr;
    if (error.code == heif_error_Ok)
        error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_444, options.get());
    std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, heif_image_release);
    if (error.code != heif_error_Ok) {
        out.error = error.message;
        return out;
    }
    const heif_channel channels[3] = {heif_channel_R, heif_channel_G, heif_channel_B};
    const uint8_t* planes[3];
    int strides[3];
    for (int c = 0; c < 3; ++c)
        planes[c] = heif_image_get_plane_readonly(image.get(), channels[c], &strides[c]);
    PackPlanes(planes, strides, heif_image_get_width(image.get(), channels[0]),
               heif_image_get_height(image.get(), channels[0]), out);
    return out;
}

// While alive, the process's budget has no idle core: decodes run alone.
class AllCoresBusy {
public:
    AllCoresBusy()
    {
        for (int i = 0; i < ProcessThreads().Cores(); ++i)
            ProcessThreads().Sit();
    }
    ~AllCoresBusy()
    {
        for (int i = 0; i < ProcessThreads().Cores(); ++i)
            ProcessThreads().Stand();
    }
};

// libheif's HEVC decoders, the one it chooses first.
std::vector<std::string> HevcDecoders()
{
    const heif_decoder_descriptor* descriptors[16];
    const int count = heif_get_decoder_descriptors(heif_compression_HEVC, descriptors, 16);
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        const char* id = heif_decoder_descriptor_get_id_name(descriptors[i]);
        ids.push_back(id ? id : "");
    }
    return ids;
}

TEST(DecodeThreads, ThreadedDecodeMatchesOneThreadAndLibheifsOwnDecoder)
{
    EnsureMagickEnv();
    RegisterHevcDecoder();
    const std::vector<std::string> decoders = HevcDecoders();
    ASSERT_FALSE(decoders.empty());
    ASSERT_EQ(decoders.front(), kHevcDecoderId) << "libheif would not choose the threaded decoder";
    ASSERT_NE(std::find(decoders.begin(), decoders.end(), "libde265"), decoders.end())
        << "libheif's own libde265 decoder is needed as the reference";
    ASSERT_GE(ProcessThreads().Cores(), 2) << "one core: the threaded decode cannot be compared";
    ASSERT_EQ(ProcessThreads().Busy(), 0);

    // Sizes that are no multiple of the coding block: the grid's last tiles
    // are padded and cropped, the single picture's coded size is larger than
    // what it shows.
    const size_t width = 900, height = 600;
    const std::vector<unsigned char> rgb = PhotoLike(width, height);
    testsupport::HeifGridOptions gridOptions;
    gridOptions.quality = 80;
    // libheif's encoder stores a picture of odd sides as a grid of one
    // larger tile.
    const struct {
        const char* name;
        std::string file;
    } files[] = {
        {"grid", testsupport::WriteHeifGrid(rgb.data(), width, height, gridOptions)},
        {"single", testsupport::WriteHeifPicture(rgb.data(), width - 2, height - 4, 80)},
        {"one cropped tile", testsupport::WriteHeifPicture(rgb.data(), width - 3, height - 5, 80)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const Decoded reference = DecodeReference(f.file);
        ASSERT_TRUE(reference.error.empty()) << reference.error;
        for (const bool forJpeg : {true, false}) {
            SCOPED_TRACE(forJpeg ? "planes" : "rgb");
            const Decoded threaded = DecodeOurs(f.file, forJpeg);
            EXPECT_EQ(ProcessThreads().Busy(), 0) << "the decode kept its threads";
            Decoded alone;
            {
                AllCoresBusy busy;
                alone = DecodeOurs(f.file, forJpeg);
            }
            ASSERT_TRUE(threaded.error.empty()) << threaded.error;
            ASSERT_TRUE(alone.error.empty()) << alone.error;
            EXPECT_EQ(threaded.width, reference.width);
            EXPECT_EQ(threaded.height, reference.height);
            EXPECT_EQ(alone.width, threaded.width);
            EXPECT_EQ(alone.height, threaded.height);
            for (int c = 0; c < 3; ++c) {
                if (forJpeg) {
                    EXPECT_TRUE(threaded.plane[c] == reference.plane[c]) << "plane " << c << " differs from libheif's";
                }
                EXPECT_TRUE(threaded.plane[c] == alone.plane[c]) << "plane " << c << " differs between thread counts";
            }
            EXPECT_TRUE(threaded.rgb == alone.rgb) << "RGB differs between thread counts";
        }
    }
}

// The coded data comes from the file: a unit whose size runs past the end
// is an error, and damaged slice data decodes to something or to an error,
// never to a crash or a hang, on one thread or several.
TEST(DecodeThreads, DamagedCodedDataFailsOrDecodesOnEveryThreadCount)
{
    const size_t width = 640, height = 480;
    const std::vector<unsigned char> rgb = PhotoLike(width, height);
    const std::string whole = testsupport::WriteHeifPicture(rgb.data(), width, height, 80);
    const size_t mdat = whole.find("mdat");
    ASSERT_NE(mdat, std::string::npos);
    const size_t data = mdat + 4;
    ASSERT_GT(whole.size(), data + 4000);

    std::string pastTheEnd = whole;
    pastTheEnd.replace(data, 4, "\x7f\xff\xff\xff", 4);
    std::string garbled = whole;
    uint32_t seed = 99;
    for (size_t i = data + 1000; i < data + 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        garbled[i] = static_cast<char>(seed >> 24);
    }
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "one thread" : "threads");
        std::unique_ptr<AllCoresBusy> busy(alone ? new AllCoresBusy : nullptr);
        const Decoded cut = DecodeOurs(pastTheEnd, true);
        EXPECT_NE(cut.error.find("cannot be decoded"), std::string::npos) << cut.error;
        const Decoded damaged = DecodeOurs(garbled, true);
        EXPECT_TRUE(!damaged.error.empty() || damaged.width == width) << damaged.error;
    }
    EXPECT_EQ(ProcessThreads().Busy(), 0);
}

} // namespace
} // namespace imaging
