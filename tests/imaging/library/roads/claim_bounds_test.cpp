// The claim checks read nothing past a file's end, however it is cut: each
// file, and every first part of it, laid right before a page no read may
// touch.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "claimed_size.h"
#include "fixtures.h"
#include "imaging/img_convert.h"
#include "support.h"

namespace test {
namespace {

// Room for `capacity` bytes that end where an unreadable page begins.
class GuardedBytes {
public:
    explicit GuardedBytes(size_t capacity)
        : m_page(size_t(sysconf(_SC_PAGESIZE))), m_size((capacity + m_page - 1) / m_page * m_page + m_page)
    {
        void* memory = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::runtime_error("no memory for the guarded bytes");
        m_memory = static_cast<unsigned char*>(memory);
        if (mprotect(m_memory + m_size - m_page, m_page, PROT_NONE) != 0)
            throw std::runtime_error("the guard page cannot be set");
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    ~GuardedBytes() { munmap(m_memory, m_size); }

    // The first `size` bytes of `data`, ending at the guard.
    const unsigned char* Lay(const Bytes& data, size_t size)
    {
        unsigned char* at = m_memory + m_size - m_page - size;
        std::memcpy(at, data.data(), size);
        return at;
    }

private:
    size_t m_page, m_size;
    unsigned char* m_memory = nullptr;
};

// A WebP file of one chunk of `length` bytes, padded to an even length as
// its format asks, then a VP8L header claiming 16383 x 16383.
Bytes WebpWithOddChunk(uint32_t length)
{
    Bytes body = {'W', 'E', 'B', 'P', 'E', 'X', 'I', 'F'};
    Le32(body, length);
    body.resize(body.size() + length + (length & 1), 0);
    body.insert(body.end(), {'V', 'P', '8', 'L'});
    Le32(body, 5);
    body.insert(body.end(), {0x2F, 0xFF, 0xFF, 0xFF, 0x1F, 0});
    Bytes out = {'R', 'I', 'F', 'F'};
    Le32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(ClaimBounds, ChecksReadNothingPastTheFilesEnd)
{
    const struct {
        const char* name;
        Bytes file;
        const char* coder;
    } cases[] = {
        // Cut before its pad byte, this one once took the check past the end.
        {"webp, odd chunk", WebpWithOddChunk(1), "WEBP"},
        {"webp, sound", MakePicture("WEBP", 16, 16), "WEBP"},
        {"png, claiming", MakePngClaiming(20000, 20000), "PNG"},
        {"png, sound", MakePicture("PNG", 16, 16), "PNG"},
        {"jpeg, sound", MakePicture("JPEG", 16, 16), "JPEG"},
        {"psd, sound", MakePicture("PSD", 16, 16), "PSD"},
        {"jpeg, stray zero", MakeJpegClaiming(20000, 20000, {0x00}), "JPEG"},
        {"jpeg, restart marker", MakeJpegClaiming(20000, 20000, {0xFF, 0xD0}), "JPEG"},
        {"jpeg, stray byte, sound", MakeJpegClaiming(16, 16, {0x00}), "JPEG"},
        {"gif, large second frame", MakeGifWithLargeFrame(20000, 20000, 64), "GIF"},
        {"gif, large screen", MakeGifOnScreen(10000, 10000, 30), "GIF"},
        {"gif, sound", MakeFrames("GIF", 64, 48, 2), "GIF"},
        {"webp, large canvas", MakeWebpOnCanvas(20000, 20000, 1), "WEBP"},
        {"webp, animation, sound", MakeFrames("WEBP", 64, 48, 2), "WEBP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        GuardedBytes guarded(c.file.size());
        for (size_t size = 0; size <= c.file.size(); ++size) {
            const unsigned char* laid = guarded.Lay(c.file, size);
            imaging::FrameClaims claims;
            imaging::MeasureFrames(laid, size, c.coder, claims);
            const imaging::Error error = imaging::CheckClaimedSize(laid, size, c.coder);
            // A sound file passes whole; a refusal says why.
            if (size == c.file.size() && std::string(c.name).find("sound") != std::string::npos) {
                EXPECT_FALSE(error) << error.Reason();
            }
            if (error) {
                const std::string why = error.Reason();
                EXPECT_TRUE(why.find("pixels it claims") != std::string::npos ||
                            why.find("ends before its picture data") != std::string::npos)
                    << why;
            }
        }
    }
}

// The first `size` bytes of a PNG whose chunk after the signature (and the
// header, when `header`) claims `length` bytes.
Bytes PngCutInChunk(bool header, uint32_t length)
{
    Bytes png = MakePicture("PNG", 24, 16);
    png.resize(header ? 33 : 8);
    Be32(png, length);
    png.insert(png.end(), {'t', 'E', 'X', 't'});
    png.resize(png.size() + 100, 'x');
    return png;
}

// libpng allocates a chunk's claimed length before it reads the chunk, so a
// cut ancillary chunk claiming a gigabyte cost that much before the read
// failed with no reason given; cut inside its pixels, a PNG still passes.
TEST(ClaimBounds, APngCutBeforeItsPixelsIsDamaged)
{
    const Bytes whole = MakePicture("PNG", 400, 300);
    const struct {
        const char* name;
        Bytes file;
        bool refused;
    } cases[] = {
        {"a text chunk cut short", PngCutInChunk(true, 0x44444444), true},
        {"no header, then a chunk cut short", PngCutInChunk(false, 0x44444444), true},
        {"cut in its header", Bytes(whole.begin(), whole.begin() + 20), true},
        {"cut in its pixels", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)), false},
        {"whole", whole, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const imaging::Error error = imaging::CheckClaimedSize(c.file.data(), c.file.size(), "PNG");
        EXPECT_EQ(bool(error), c.refused) << error.Reason();
    }
    const std::string source = NewFolder("cut") + "/cut.png";
    WriteFile(source, PngCutInChunk(true, 0x44444444));
    const Outcome outcome = Convert(source, NewFolder("out") + "/out.jpg", As("JPG"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("cut.png is damaged: it ends before its picture data"), std::string::npos)
        << outcome.error;
}

// A file named for another coder of the same family is read by the same
// decoder, so its claim is checked as well.
TEST(ClaimBounds, EveryCoderOfAFamilyIsChecked)
{
    const Bytes png = MakePngClaiming(20000, 20000);
    for (const char* coder : {"PNG", "PNG8", "PNG24", "PNG32", "PNG48", "PNG64"}) {
        SCOPED_TRACE(coder);
        const imaging::Error error = imaging::CheckClaimedSize(png.data(), png.size(), coder);
        EXPECT_NE(error.Reason().find("pixels it claims"), std::string::npos) << error.Reason();
    }
}

// Raw rows and bounded runs: a picture, or the first half of one, holds its
// claim; a header claiming 400 megapixels over a few bytes does not.
TEST(ClaimBounds, RawAndRunLengthPicturesAreHeldToTheirData)
{
    for (const char* coder : {"ART", "PGM", "PPM", "TGA", "PCX", "SUN", "WBMP", "MTV", "AAI", "VIFF", "XPM", "GIF"}) {
        SCOPED_TRACE(coder);
        const Bytes whole = MakePicture(coder, 1600, 1200);
        ASSERT_FALSE(whole.empty());
        const Bytes half(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
        for (const Bytes* file : {&whole, &half}) {
            const imaging::Error error = imaging::CheckClaimedSize(file->data(), file->size(), coder);
            EXPECT_FALSE(error) << error.Reason();
        }
    }
    Bytes art = {0, 0, 0x20, 0x4E, 0, 0, 0x20, 0x4E}; // 20000 x 20000, one bit each
    art.resize(68, 0x16);
    const std::string pgmText = "P5\n20000 20000\n255\n" + std::string(64, '\x16');
    const Bytes pgm(pgmText.begin(), pgmText.end());
    Bytes tga = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x4E, 0x20, 0x4E, 8, 0}; // gray, raw
    tga.resize(80, 0x16);
    // Two colours, one frame of 20000 x 20000, 1 KB of LZW codes.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 24, 0, 16, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 0x20, 0x4E, 0x20, 0x4E, 0, 2});
    for (int block = 0; block < 4; ++block) {
        gif.push_back(255);
        gif.resize(gif.size() + 255, 0);
    }
    gif.insert(gif.end(), {0, 0x3B});
    const struct {
        const char* coder;
        const Bytes& file;
    } claims[] = {{"ART", art}, {"PGM", pgm}, {"TGA", tga}, {"GIF", gif}};
    for (const auto& c : claims) {
        SCOPED_TRACE(c.coder);
        const imaging::Error error = imaging::CheckClaimedSize(c.file.data(), c.file.size(), c.coder);
        EXPECT_NE(error.Reason().find("the 20000 x 20000 pixels it claims"), std::string::npos) << error.Reason();
    }
}

// `jpeg` up to its first scan, which it then lacks.
Bytes BeforeScan(const Bytes& jpeg)
{
    for (size_t at = 2; at + 1 < jpeg.size(); at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]))
        if (jpeg[at + 1] == 0xDA)
            return Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(at));
    ADD_FAILURE() << "no scan";
    return jpeg;
}

// `gif` (of MakeGifWithLargeFrame) with `before` in front of its second
// frame's descriptor and `instead` in place of the ',' that starts it.
Bytes AroundSecondFrame(Bytes gif, const Bytes& before, const Bytes& instead)
{
    constexpr size_t kSecondFrame = 34; // header, screen, two colours, a frame of one pixel
    EXPECT_EQ(gif.at(kSecondFrame), ',');
    gif.erase(gif.begin() + kSecondFrame);
    gif.insert(gif.begin() + kSecondFrame, instead.begin(), instead.end());
    gif.insert(gif.begin() + kSecondFrame, before.begin(), before.end());
    return gif;
}

// An animation on a canvas of `side` x `side` whose one frame, by its
// header and its lossless bitstream's, fills the canvas in 12 bytes.
Bytes WebpFrameClaiming(uint32_t side)
{
    Bytes canvas = {0x02, 0, 0, 0};
    Bytes frame(6, 0); // at the top left
    for (Bytes* out : {&canvas, &canvas, &frame, &frame})
        out->insert(out->end(), {uint8_t(side - 1), uint8_t((side - 1) >> 8), 0});
    frame.insert(frame.end(), {100, 0, 0, 0, 'V', 'P', '8', 'L', 12, 0, 0, 0, 0x2F});
    Le32(frame, (side - 1) | (side - 1) << 14 | 1u << 28);
    frame.resize(frame.size() + 7, 0);
    return MakeRiffWebp({{"VP8X", canvas}, {"ANIM", Bytes(6, 0)}, {"ANMF", frame}});
}

// Every frame of a GIF or WebP animation is held against its own data, and
// the screen or canvas they are laid on against the limits and against
// what they can fill; a JPEG's frame against the data after its first
// scan starts, found past stray bytes and markers without a length as
// libjpeg finds it.
TEST(ClaimBounds, EveryFrameAndTheCanvasItIsLaidOnAreHeldToTheirData)
{
    const Bytes secondFrame = MakeGifWithLargeFrame(20000, 20000, 64);
    const std::string claim20000 = "its 64 bytes of picture data cannot hold the 20000 x 20000 pixels it claims";
    const std::string beyondLimits = "the largest that can be converted is";
    const struct {
        const char* name;
        Bytes file;
        const char* coder;
        std::string says; // empty: passes
    } cases[] = {
        {"jpeg, a stray 00 after its frame", MakeJpegClaiming(20000, 20000, {0x00}), "JPEG", "20000 x 20000 pixels"},
        {"jpeg, a stuffed FF 00 after its frame", MakeJpegClaiming(20000, 20000, {0xFF, 0x00}), "JPEG",
         "20000 x 20000 pixels"},
        {"jpeg, RST0 after its frame", MakeJpegClaiming(20000, 20000, {0xFF, 0xD0}), "JPEG", "20000 x 20000 pixels"},
        {"jpeg, TEM after its frame", MakeJpegClaiming(20000, 20000, {0xFF, 0x01}), "JPEG", "20000 x 20000 pixels"},
        {"jpeg, fill bytes after its frame", MakeJpegClaiming(20000, 20000, {0xFF, 0xFF, 0xFF}), "JPEG",
         "20000 x 20000 pixels"},
        {"jpeg, its end before a scan", MakeJpegClaiming(20000, 20000, {0xFF, 0xD9}), "JPEG",
         "its 0 bytes of picture data cannot hold the 20000 x 20000"},
        {"jpeg, no scan", BeforeScan(MakeJpegClaiming(20000, 20000)), "JPEG",
         "its 0 bytes of picture data cannot hold the 20000 x 20000"},
        {"jpeg, a stray byte", MakeJpegClaiming(16, 16, {0x17}), "JPEG", ""},
        {"jpeg, RST0 and fill bytes", MakeJpegClaiming(16, 16, {0xFF, 0xD0, 0xFF, 0xFF}), "JPEG", ""},
        {"jpeg, small, no scan", BeforeScan(MakeJpegClaiming(16, 16)), "JPEG", ""},

        {"gif, a large second frame", secondFrame, "GIF", claim20000},
        {"gif, stray bytes before it", AroundSecondFrame(secondFrame, {0x00, 0x17, 0x80}, {','}), "GIF", claim20000},
        // MagickCore reads an image descriptor after an extension so labelled.
        {"gif, after an extension labelled ','", AroundSecondFrame(secondFrame, {0x21}, {',', 0x00}), "GIF",
         claim20000},
        {"gif, a large screen", MakeGifOnScreen(10000, 10000, 30), "GIF",
         "its frames can fill at most 30 of the 10000 x 10000 pixels it claims"},
        {"gif, a screen beyond the limits", MakeGifOnScreen(65535, 2, 2), "GIF", beyondLimits},
        // A single frame is converted as it is, never laid on its screen.
        {"gif, one frame on a large screen", MakeGifOnScreen(10000, 10000, 1), "GIF", ""},
        {"gif, frames on a small screen", MakeGifOnScreen(16, 16, 2), "GIF", ""},
        {"gif, frames", MakeFrames("GIF", 64, 48, 3), "GIF", ""},

        {"webp, a large canvas", MakeWebpOnCanvas(20000, 20000, 1), "WEBP",
         "its frames can fill at most 1 of the 20000 x 20000 pixels it claims"},
        {"webp, a canvas and no frames", MakeWebpOnCanvas(20000, 20000, 0), "WEBP",
         "its frames can fill at most 0 of the 20000 x 20000 pixels it claims"},
        {"webp, a canvas beyond the limits", MakeWebpOnCanvas(70000, 2, 1), "WEBP", beyondLimits},
        {"webp, a large frame", WebpFrameClaiming(16383), "WEBP",
         "its 12 bytes of picture data cannot hold the 16383 x 16383 pixels it claims"},
        {"webp, a canvas of 16 megapixels", MakeWebpOnCanvas(4000, 4000, 1), "WEBP", ""},
        {"webp, frames on a small canvas", MakeWebpOnCanvas(16, 16, 2), "WEBP", ""},
        {"webp, frames", MakeFrames("WEBP", 64, 48, 3), "WEBP", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const imaging::Error error = imaging::CheckClaimedSize(c.file.data(), c.file.size(), c.coder);
        if (c.says.empty()) {
            EXPECT_FALSE(error) << error.Reason();
            continue;
        }
        EXPECT_NE(error.Reason().find(c.says), std::string::npos) << error.Reason();
    }
}

// What a file of frames claims, as a conversion will hold it.
TEST(ClaimBounds, FramesAreMeasuredWithTheirCanvas)
{
    const struct {
        const char* name;
        Bytes file;
        const char* coder;
        bool measured;
        imaging::FrameClaims claims;
    } cases[] = {
        {"gif, tiny frames on a large screen", MakeGifOnScreen(10000, 10000, 30), "GIF", true, {10000, 10000, 30, 1}},
        {"gif, a large second frame", MakeGifWithLargeFrame(20000, 20000, 64), "GIF", true, {1, 1, 2, 400000000}},
        {"gif, by MagickCore", MakeFrames("GIF", 64, 48, 3), "GIF", true, {64, 48, 3, 64 * 48}},
        {"gif, still", MakePicture("GIF", 40, 30), "GIF", true, {40, 30, 1, 40 * 30}},
        {"webp, a tiny frame on a large canvas", MakeWebpOnCanvas(20000, 20000, 1), "WEBP", true, {20000, 20000, 1, 1}},
        {"webp, by MagickCore", MakeFrames("WEBP", 64, 48, 3), "WEBP", true, {64, 48, 3, 64 * 48}},
        {"webp, still", MakePicture("WEBP", 40, 30), "WEBP", true, {40, 30, 1, 40 * 30}},
        {"jpeg", MakePicture("JPEG", 40, 30), "JPEG", false, {}},
        {"gif, cut in its header", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0}, "GIF", false, {}},
        {"webp, no picture", MakeRiffWebp({{"EXIF", Bytes(8, 0)}}), "WEBP", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        imaging::FrameClaims claims;
        ASSERT_EQ(imaging::MeasureFrames(c.file.data(), c.file.size(), c.coder, claims), c.measured);
        if (!c.measured)
            continue;
        EXPECT_EQ(claims.canvasWidth, c.claims.canvasWidth);
        EXPECT_EQ(claims.canvasHeight, c.claims.canvasHeight);
        EXPECT_EQ(claims.frames, c.claims.frames);
        EXPECT_EQ(claims.largestFrame, c.claims.largestFrame);
    }
}

// A sound PNG whose 300 KB text chunk comes before its pixels: the analysis
// first looks at a head of 128 KB, cut inside that chunk, where libpng
// would reserve all a chunk claims (gigabytes in a damaged file) before it
// reads it. Such a head says nothing yet; the whole file is measured.
TEST(ClaimBounds, AHeadCutInAChunkBeforeThePixelsIsNotMeasured)
{
    const Bytes picture = MakePicture("PNG", 64, 48);
    Bytes text = {'N', 'o', 't', 'e', 0};
    text.resize((300 << 10) - 4, 'x');
    Bytes png(picture.begin(), picture.begin() + 33); // signature and header
    PngChunk(png, "tEXt", text);
    png.insert(png.end(), picture.begin() + 33, picture.end());

    EXPECT_TRUE(imaging::PngEndsBeforePixels(png.data(), 128 << 10));
    EXPECT_FALSE(imaging::PngEndsBeforePixels(png.data(), png.size()));
    EXPECT_FALSE(imaging::CheckClaimedSize(png.data(), png.size(), "PNG"));

    const std::string source = NewFolder("head") + "/noted.png";
    WriteFile(source, png);
    IImgConvert* convert = CrceateImgConvert();
    ImgConvertInfo info{};
    convert->ReadImageInfo(&info, source.c_str(), 0, 0);
    EXPECT_EQ(info.failed, 0) << convert->GetErrorText();
    EXPECT_EQ(info.width, 64u);
    EXPECT_EQ(info.height, 48u);
    ReleaseImgConvert(convert);
}

} // namespace
} // namespace test
