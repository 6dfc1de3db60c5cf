// Phone photos as cameras store them: a grid of 512 x 512 HEVC tiles whose
// last row and column are padded, turned by 'irot' and EXIF alike, with a
// colour profile on the grid rather than on its tiles.

#include <gtest/gtest.h>

#include <algorithm>

#include "heif_grid.h"
#include "support.h"

namespace test {
namespace {

// What a viewer shows for an EXIF orientation without mirroring (1, 3, 6,
// 8): the stored rows turned as it says.
Pixels Upright(const Pixels& stored, int orientation)
{
    const bool sidesSwap = orientation == 6 || orientation == 8;
    Pixels shown;
    shown.width = sidesSwap ? stored.height : stored.width;
    shown.height = sidesSwap ? stored.width : stored.height;
    shown.rgb.resize(stored.rgb.size());
    for (size_t y = 0; y < shown.height; ++y)
        for (size_t x = 0; x < shown.width; ++x) {
            size_t sx = x, sy = y;
            if (orientation == 3) {
                sx = stored.width - 1 - x;
                sy = stored.height - 1 - y;
            } else if (orientation == 6) { // a quarter turn clockwise
                sx = y;
                sy = stored.height - 1 - x;
            } else if (orientation == 8) { // a quarter turn anticlockwise
                sx = stored.width - 1 - y;
                sy = x;
            }
            std::copy_n(&stored.rgb[(sy * stored.width + sx) * 3], 3, &shown.rgb[(y * shown.width + x) * 3]);
        }
    return shown;
}

// The largest mean difference of any 32 x 32 block: a tile out of place, a
// padded edge left in or a crop off by some pixels shows in its blocks even
// when the picture's mean hides it.
double WorstBlockDifference(const Pixels& a, const Pixels& b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return 255;
    constexpr size_t kBlock = 32;
    double worst = 0;
    for (size_t top = 0; top < a.height; top += kBlock)
        for (size_t left = 0; left < a.width; left += kBlock) {
            double sum = 0;
            size_t count = 0;
            for (size_t y = top; y < std::min(top + kBlock, a.height); ++y) {
                const size_t first = (y * a.width + left) * 3,
                             end = (y * a.width + std::min(left + kBlock, a.width)) * 3;
                for (size_t i = first; i < end; ++i)
                    sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
                count += end - first;
            }
            worst = std::max(worst, sum / double(count));
        }
    return worst;
}

TEST(GridHeic, PhonePhotoConvertsUprightWholeAndWithItsProfile)
{
    // 1100 x 700 in 512 tiles: 3 x 2 tiles, the last column 76 pixels wide
    // and the last row 188 high before padding; shots turned by 'irot' and
    // EXIF every way a camera turns them, and an upright one of odd sides,
    // whose JPEG chroma rows and columns do not pair up.
    const struct {
        const char* name;
        size_t width, height;
        int orientation;
    } cases[] = {{"portrait", 1100, 700, 6},
                 {"portrait the other way", 1100, 700, 8},
                 {"upside down", 1100, 700, 3},
                 {"odd sides", 901, 601, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pixels source = DecodePixels(MakePicture("PNG", c.width, c.height), "PNG");
        ASSERT_EQ(source.width, c.width) << source.error;
        testsupport::HeifGridOptions options;
        options.quality = 90;
        options.exifOrientation = c.orientation;
        options.rotationProperty = c.orientation != 1;
        options.icc = testsupport::SrgbProfile();
        const std::string grid = testsupport::WriteHeifGrid(source.rgb.data(), source.width, source.height, options);
        const std::string folder = NewFolder("grid");
        const std::string photo = folder + "/IMG_0001.HEIC";
        WriteFile(photo, Bytes(grid.begin(), grid.end()));
        const Pixels upright = Upright(source, c.orientation);

        IImgConvert* object = CrceateImgConvert();
        ImgConvertInfo info{};
        object->ReadImageInfo(&info, photo.c_str(), 0, 0);
        EXPECT_EQ(info.width, upright.width);
        EXPECT_EQ(info.height, upright.height);
        ReleaseImgConvert(object);

        for (const std::string format : {"JPG", "PNG"}) {
            const std::string target = folder + "/out." + format;
            const Outcome outcome = Convert(photo, target, As(format));
            ASSERT_TRUE(outcome.ok) << outcome.error;
            const Bytes out = ReadFile(target);
            const Size size = Measure(out, "");
            EXPECT_EQ(size.width, upright.width) << format;
            EXPECT_EQ(size.height, upright.height) << format;
            const std::string orientation = ExifValue(out, "", "Orientation");
            EXPECT_TRUE(orientation.empty() || orientation == "1") << format << ": " << orientation;
            const Pixels pixels = DecodePixels(out, "");
            // Two lossy steps (HEVC, then JPEG for JPG) on a smooth picture.
            EXPECT_LT(MeanDifference(pixels, upright), 3.0) << format;
            EXPECT_LT(WorstBlockDifference(pixels, upright), 12.0) << format;
            EXPECT_EQ(Profile(out, "", "icc"), options.icc) << format;
        }

        // One read written twice: as JPEG from the planes, then as PNG from
        // an image made of those planes.
        IImgConvert* twice = CrceateImgConvert();
        const std::string jpg = folder + "/twice.JPG", png = folder + "/twice.PNG";
        ASSERT_TRUE(twice->ReadImage(photo.c_str())) << twice->GetErrorText();
        twice->PrepareAfterRead();
        EXPECT_TRUE(twice->SetOutputFormat("JPG") && twice->SetOutputQuality(95, "JPG", 0) &&
                    twice->WriteImage(jpg.c_str()))
            << twice->GetErrorText();
        EXPECT_TRUE(twice->SetOutputFormat("PNG") && twice->WriteImage(png.c_str())) << twice->GetErrorText();
        ReleaseImgConvert(twice);
        for (const std::string& written : {jpg, png}) {
            const Pixels pixels = DecodePixels(ReadFile(written), "");
            EXPECT_EQ(pixels.width, upright.width) << written;
            EXPECT_LT(MeanDifference(pixels, upright), 3.0) << written;
        }
    }
}

} // namespace
} // namespace test
