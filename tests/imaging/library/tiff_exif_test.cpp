// A camera's photo written as TIFF keeps its EXIF: MagickCore's TIFF coder
// wrote none of it, so a TIFF lost the date, the exposure and the GPS place
// that JPG, PNG and WebP kept. The picture comes out upright and says so.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support.h"

namespace test {
namespace {

// An EXIF block ("Exif\0\0" + TIFF data) as a camera writes it, in either
// byte order: make and orientation in the first directory, the time taken
// and the exposure in the EXIF directory, the latitude's hemisphere in the
// GPS directory.
Bytes CameraExif(bool bigEndian, int orientation)
{
    Bytes b;
    auto put16 = [&](unsigned v) {
        const unsigned char hi = (v >> 8) & 0xFF, lo = v & 0xFF;
        b.push_back(bigEndian ? hi : lo);
        b.push_back(bigEndian ? lo : hi);
    };
    auto put32 = [&](uint32_t v) {
        put16(bigEndian ? v >> 16 : v & 0xFFFF);
        put16(bigEndian ? v & 0xFFFF : v >> 16);
    };
    auto entry = [&](unsigned tag, unsigned type, uint32_t count, uint32_t value) {
        put16(tag);
        put16(type);
        put32(count);
        if (type == 3 && count == 1) { // a SHORT sits in the entry's first two bytes
            put16(value);
            put16(0);
        } else {
            put32(value);
        }
    };
    const std::string make = std::string("TestCam", 8);               // with its NUL
    const std::string taken = std::string("2024:05:06 07:08:09", 20); // with its NUL
    // Offsets in the TIFF data: IFD0 (4 entries) at 8, the make after it,
    // then the EXIF directory (2 entries), its date and exposure, then GPS.
    const uint32_t ifd0 = 8, makeAt = ifd0 + 2 + 4 * 12 + 4;
    const uint32_t exifAt = makeAt + 8, takenAt = exifAt + 2 + 2 * 12 + 4, exposureAt = takenAt + 20;
    const uint32_t gpsAt = exposureAt + 8;
    b = {'E', 'x', 'i', 'f', 0, 0};
    b.push_back(bigEndian ? 'M' : 'I');
    b.push_back(bigEndian ? 'M' : 'I');
    put16(42);
    put32(ifd0);
    put16(4);
    entry(0x010F, 2, 8, makeAt);                // Make
    entry(0x0112, 3, 1, unsigned(orientation)); // Orientation
    entry(0x8769, 4, 1, exifAt);                // EXIF directory
    entry(0x8825, 4, 1, gpsAt);                 // GPS directory
    put32(0);
    b.insert(b.end(), make.begin(), make.end());
    put16(2);
    entry(0x829A, 5, 1, exposureAt); // ExposureTime
    entry(0x9003, 2, 20, takenAt);   // DateTimeOriginal
    put32(0);
    b.insert(b.end(), taken.begin(), taken.end());
    put32(1);
    put32(250); // 1/250 s
    put16(1);
    entry(0x0001, 2, 2, bigEndian ? 0x4E000000u : 0x0000004Eu); // GPSLatitudeRef "N"
    put32(0);
    return b;
}

// A JPEG whose APP1 segment holds `exif`.
Bytes JpegWithExif(const Bytes& picture, const Bytes& exif)
{
    const size_t length = exif.size() + 2;
    const unsigned char app1[] = {0xFF, 0xE1, static_cast<unsigned char>(length >> 8),
                                  static_cast<unsigned char>(length)};
    Bytes out;
    out.reserve(picture.size() + sizeof app1 + exif.size());
    out.push_back(picture.at(0)); // SOI
    out.push_back(picture.at(1));
    for (const unsigned char c : app1)
        out.push_back(c);
    for (const unsigned char c : exif)
        out.push_back(c);
    for (size_t i = 2; i < picture.size(); ++i)
        out.push_back(picture[i]);
    return out;
}

// The value of a tag of the first directory of a TIFF file, -1 when absent.
long FirstDirectoryTag(const Bytes& tiff, unsigned tag)
{
    if (tiff.size() < 8)
        return -1;
    const bool little = tiff[0] == 'I';
    auto get16 = [&](size_t at) { return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1]; };
    auto get32 = [&](size_t at) {
        const uint32_t a = uint32_t(get16(at)), c = uint32_t(get16(at + 2));
        return little ? c << 16 | a : a << 16 | c;
    };
    const uint32_t ifd = get32(4);
    for (int i = 0; i < get16(ifd); ++i) {
        const size_t at = ifd + 2 + 12 * size_t(i);
        if (unsigned(get16(at)) == tag)
            return get16(at + 2) == 3 ? get16(at + 8) : long(get32(at + 8));
    }
    return -1;
}

TEST(TiffExif, ACamerasPhotoKeepsItsExifAndComesOutUprightInEitherByteOrder)
{
    const std::string folder = NewFolder("tiff-exif");
    for (const bool bigEndian : {false, true})
        for (const std::string format : {"TIFF", "TIF"}) {
            SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") + " EXIF to " + format);
            // A 64 x 32 picture stored "turned 90 degrees clockwise" (6).
            const std::string title = folder + (bigEndian ? "/camera-mm" : "/camera-ii");
            const std::string source = title + ".jpg";
            WriteFile(source, JpegWithExif(MakePicture("JPEG", 64, 32), CameraExif(bigEndian, 6)));
            const std::string target = title + "." + format;
            const Outcome outcome = Convert(source, target, As(format));
            ASSERT_TRUE(outcome.ok) << outcome.error;
            const Bytes out = ReadFile(target);
            const Size size = Measure(out, "TIFF");
            EXPECT_EQ(size.width, 32u);
            EXPECT_EQ(size.height, 64u);
            EXPECT_EQ(FirstDirectoryTag(out, 0x0112), 1) << "upright, and the file says so";
            EXPECT_NE(FirstDirectoryTag(out, 0x8769), -1) << "no EXIF directory";
            EXPECT_NE(FirstDirectoryTag(out, 0x8825), -1) << "no GPS directory";
            EXPECT_EQ(ExifValue(out, "TIFF", "DateTimeOriginal"), "2024:05:06 07:08:09");
            EXPECT_FALSE(ExifValue(out, "TIFF", "ExposureTime").empty());
            const Rgb topRight = PixelAt(out, "TIFF", 29, 2);
            EXPECT_GT(topRight.r, 200) << "the red corner is where the camera saw it";
            EXPECT_LT(topRight.g, 80);
        }
}

TEST(TiffExif, AHeicPhotoAsTiffIsUprightAndSaysSo)
{
    const std::string folder = NewFolder("tiff-exif-heic");
    WriteFile(folder + "/phone.heic", MakeHeif("HEVC", 64, 32, 8, 6));
    const Outcome outcome = Convert(folder + "/phone.heic", folder + "/phone.tiff", As("TIFF"));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const Bytes out = ReadFile(folder + "/phone.tiff");
    EXPECT_EQ(Measure(out, "TIFF").width, 32u);
    EXPECT_EQ(FirstDirectoryTag(out, 0x0112), 1);
}

TEST(TiffExif, APictureWithoutExifGivesAPlainTiff)
{
    const std::string folder = NewFolder("tiff-no-exif");
    WriteFile(folder + "/plain.png", MakePicture("PNG", 20, 10));
    const Outcome outcome = Convert(folder + "/plain.png", folder + "/plain.tiff", As("TIFF"));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const Bytes out = ReadFile(folder + "/plain.tiff");
    EXPECT_EQ(FirstDirectoryTag(out, 0x8769), -1);
    EXPECT_EQ(Measure(out, "TIFF").width, 20u);
}

} // namespace
} // namespace test
