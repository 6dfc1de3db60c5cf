// The import analysis measures a picture from the head of its file: a large
// file costs no more than a small one, and the head gives what the whole
// file gives.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>

#include "heif_grid.h"
#include "support.h"

namespace test {
namespace {

// Bytes this process has read from files so far (every thread, every read
// and pread), as the kernel counts them.
long long BytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// Makes the file `total` bytes long with a hole (no disk, reads as zeros).
void GrowSparse(const std::string& path, size_t total)
{
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(total)), 0) << std::strerror(errno);
}

uint32_t Be32(const Bytes& data, size_t at)
{
    return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
}

// A HEIF file whose image-data box is `total` bytes long, as in a large
// photo: libheif writes that box last, so it grows to the file's end.
void WriteHeifWithLargeData(const std::string& path, size_t total)
{
    Bytes heif = MakeHeif("HEVC", 64, 48);
    size_t at = 0, last = 0;
    while (at + 8 <= heif.size()) {
        last = at;
        at += Be32(heif, at);
    }
    ASSERT_EQ(at, heif.size());
    ASSERT_EQ(std::memcmp(&heif[last + 4], "mdat", 4), 0);
    const uint32_t size = uint32_t(total - last);
    for (int i = 0; i < 4; ++i)
        heif[last + i] = static_cast<unsigned char>(size >> (24 - 8 * i));
    WriteFile(path, heif);
    GrowSparse(path, total);
}

struct Analysis {
    bool ok = false;
    uint32_t size = 0, width = 0, height = 0, frames = 0;
    std::string error;
};

Analysis Analyse(const std::string& path)
{
    IImgConvert* object = CrceateImgConvert();
    ImgConvertInfo info{};
    object->ReadImageInfo(&info, path.c_str(), 0, 0);
    Analysis a{info.failed == 0, info.fileSize, info.width, info.height, info.frames, object->GetErrorText()};
    ReleaseImgConvert(object);
    return a;
}

// Guards against reading the whole file (or its pixels) to learn a size:
// the import of a thousand photos read every byte of each.
TEST(AnalysisReads, ALargeFileIsMeasuredFromItsHead)
{
    const std::string folder = NewFolder("large");
    constexpr size_t kLarge = 48u << 20;
    // A photo with its image data, and a phone's JPEG with a movie after
    // the picture.
    WriteHeifWithLargeData(folder + "/photo.heic", kLarge);
    WriteFile(folder + "/motion.jpg", MakePicture("JPEG", 80, 60));
    GrowSparse(folder + "/motion.jpg", kLarge);
    // The first analysis of a kind loads the decoder's own files.
    WriteFile(folder + "/small.heic", MakeHeif("HEVC", 16, 16));
    WriteFile(folder + "/small.jpg", MakePicture("JPEG", 16, 16));
    for (const char* name : {"small.heic", "small.jpg"})
        ASSERT_TRUE(Analyse(folder + "/" + name).ok) << name;

    struct Case {
        const char* name;
        uint32_t width, height;
    };
    for (const Case c : {Case{"photo.heic", 64, 48}, Case{"motion.jpg", 80, 60}}) {
        const std::string path = folder + "/" + c.name;
        const long long before = BytesReadByProcess();
        const Analysis a = Analyse(path);
        const long long read = BytesReadByProcess() - before;
        ASSERT_TRUE(a.ok) << a.error;
        EXPECT_EQ(a.width, c.width) << c.name;
        EXPECT_EQ(a.height, c.height) << c.name;
        // The size field stays the file's real size.
        EXPECT_EQ(a.size, uint32_t(ReadFile(path).size())) << c.name;
        EXPECT_LT(read, 1 << 20) << c.name << " is " << ReadFile(path).size() << " bytes";
    }
}

// Guards against libheif reading a photo's coded data whole to open it: a
// phone's picture is megabytes of it, in one picture or in tiles, and only
// the boxes before it say its size.
TEST(AnalysisReads, APhotosCodedDataIsNotReadToMeasureIt)
{
    const std::string folder = NewFolder("coded");
    const size_t width = 640, height = 480;
    std::vector<unsigned char> noise(width * height * 3);
    uint32_t state = 12345;
    for (unsigned char& byte : noise)
        byte = static_cast<unsigned char>((state = state * 1664525u + 1013904223u) >> 24);
    testsupport::HeifGridOptions portrait;
    portrait.quality = 90;
    portrait.tileWidth = portrait.tileHeight = 256;
    portrait.exifOrientation = 6;
    portrait.rotationProperty = true;
    const struct {
        const char* name;
        std::string file;
        uint32_t width, height;
    } cases[] = {
        {"single.heic", testsupport::WriteHeifPicture(noise.data(), width, height, 90), 640, 480},
        {"portrait-grid.heic", testsupport::WriteHeifGrid(noise.data(), width, height, portrait), 480, 640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        WriteFile(path, Bytes(c.file.begin(), c.file.end()));
        ASSERT_GT(c.file.size(), 256u << 10) << "too little coded data to tell";
        const long long before = BytesReadByProcess();
        const Analysis a = Analyse(path);
        const long long read = BytesReadByProcess() - before;
        ASSERT_TRUE(a.ok) << a.error;
        EXPECT_EQ(a.width, c.width);
        EXPECT_EQ(a.height, c.height);
        EXPECT_LT(read, 64 << 10) << "of " << c.file.size() << " bytes";
        // Converting it still reads the picture itself.
        const Outcome outcome = Convert(path, path + ".jpg", As("JPG"));
        ASSERT_TRUE(outcome.ok) << outcome.error;
        const Pixels pixels = DecodePixels(ReadFile(path + ".jpg"), "");
        EXPECT_EQ(pixels.width, c.width);
        EXPECT_EQ(pixels.height, c.height);
    }
}

// Guards against a head that is too short giving a wrong or failed
// measurement: a head that ends inside the header or before the last frame
// must grow, up to the whole file, until it gives the whole file's answer.
TEST(AnalysisReads, TheHeadGivesWhatTheWholeFileGives)
{
    const std::string folder = NewFolder("heads");
    struct Case {
        std::string name;
        Bytes data;
        std::string coder = ""; // for formats without a signature
    };
    std::vector<Case> cases = {
        // Uncompressed, larger than a head: a header in front, or (TIFF)
        // the directory after the pixels.
        {"wide.bmp", MakePicture("BMP", 900, 300)},     {"wide.tif", MakePicture("TIFF", 900, 300)},
        {"pages.tif", MakeFrames("TIFF", 400, 300, 3)}, {"layers.psd", MakeFrames("PSD", 300, 225, 5)},
        {"wide.ppm", MakePicture("PPM", 900, 300)},     {"wide.tga", MakePicture("TGA", 900, 300), "TGA"},
        {"frames.gif", MakeFrames("GIF", 600, 400, 4)}, {"photo.jpg", MakePicture("JPEG", 1200, 900)},
        {"photo.png", MakePicture("PNG", 1200, 900)},
    };
    // A file cut short after its header: damaged, as the whole file says.
    Bytes cut = MakePicture("BMP", 900, 300);
    cut.resize(cut.size() / 2);
    cases.push_back({"cut.bmp", cut});
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        WriteFile(path, c.data);
        const Size whole = Measure(c.data, c.coder);
        const Analysis a = Analyse(path);
        EXPECT_EQ(a.ok, whole.width > 0) << c.name << ": " << a.error;
        EXPECT_EQ(a.width, whole.width) << c.name;
        EXPECT_EQ(a.height, whole.height) << c.name;
        if (a.ok) {
            EXPECT_EQ(a.frames, whole.frames) << c.name;
        }
    }
}

} // namespace
} // namespace test
