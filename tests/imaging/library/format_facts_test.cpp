// What the format table says about an output, seen in the files written.

#include <gtest/gtest.h>

#include "support.h"

namespace test {
namespace {

// A quality setting is a compression level only for lossy formats: a wrong
// row would shrink a PNG (MagickCore reads it as a zlib level), and a JPEG
// or WebP once kept the quality its source was read with.
TEST(FormatFacts, QualityChangesTheFileOnlyWhereItMeansLossyCompression)
{
    const std::string folder = NewFolder("quality");
    WriteFile(folder + "/a.png", MakePicture("PNG", 96, 64));
    struct Case {
        const char* format;
        bool lossy;
    };
    for (const Case c : {Case{"JPG", true}, Case{"WEBP", true}, Case{"J2K", true}, Case{"PNG", false},
                         Case{"BMP", false}, Case{"PNG24", false}}) {
        size_t sizes[2] = {};
        int index = 0;
        for (int quality : {20, 95}) {
            const std::string target = folder + "/q" + std::to_string(quality) + "." + c.format;
            Options options = As(c.format);
            options.quality = quality;
            const Outcome outcome = Convert(folder + "/a.png", target, options);
            ASSERT_TRUE(outcome.ok) << c.format << ": " << outcome.error;
            sizes[index++] = ReadFile(target).size();
        }
        if (c.lossy)
            EXPECT_LT(sizes[0], sizes[1]) << c.format;
        else
            EXPECT_EQ(sizes[0], sizes[1]) << c.format;
    }
}

} // namespace
} // namespace test
