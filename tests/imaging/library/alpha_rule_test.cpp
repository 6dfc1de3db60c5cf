// One transparency rule for every output: a picture looks the same whatever
// the output format. Outputs that cannot hold transparency get the picture
// laid on white; outputs that can keep it exactly. Once, JPG was laid on
// white while PPM showed black and PNG24 the colour hidden under
// transparent pixels.

#include <gtest/gtest.h>

#include <cstdlib>

#include "support.h"

namespace test {
namespace {

constexpr size_t kSide = 48;
// Corners (12 x 12) fully transparent over a hidden red, a half-transparent
// blue square in the middle, opaque green elsewhere.
const Rgba kHidden{253, 0, 1, 0}, kHalf{0, 0, 255, 128}, kBody{40, 160, 60, 255};
// The half-transparent blue over white.
const Rgba kHalfOnWhite{127, 127, 255, 255};

Bytes MakeSource()
{
    std::vector<unsigned char> rgba;
    for (size_t y = 0; y < kSide; ++y)
        for (size_t x = 0; x < kSide; ++x) {
            const bool corner = (x < 12 || x >= 36) && (y < 12 || y >= 36);
            const bool middle = x >= 18 && x < 30 && y >= 18 && y < 30;
            const Rgba p = corner ? kHidden : middle ? kHalf : kBody;
            rgba.insert(rgba.end(), {(unsigned char)p.r, (unsigned char)p.g, (unsigned char)p.b, (unsigned char)p.a});
        }
    return EncodePixels("PNG", kSide, kSide, "RGBA", rgba);
}

enum class Keeps { Nothing, Binary, All };
// How the written samples compare with the picture's.
enum class Look {
    Colour,  // the colours, within the tolerance
    Gray,    // one gray per pixel (the first channel's, or the luma)
    Bilevel, // black and white: only a white corner can be checked
    Tone,    // a film's tone curve (white reads back as a light gray): the
             // corners must be neutral and lighter than the rest
    Unread,  // not read back here
};

struct Case {
    const char* name;
    const char* coder; // the reader for the written file
    Keeps keeps;
    Look look;
    int tolerance; // per sample: lossy outputs blur the squares' edges and shift colours
};

// Every output of the program's format table.
const Case kCases[] = {
    {"JPG", "JPEG", Keeps::Nothing, Look::Colour, 12}, {"JPEG", "JPEG", Keeps::Nothing, Look::Colour, 12},
    {"PNG", "PNG", Keeps::All, Look::Colour, 0},       {"BMP", "BMP", Keeps::All, Look::Colour, 0},
    {"TIF", "TIFF", Keeps::All, Look::Colour, 0},      {"WEBP", "WEBP", Keeps::All, Look::Colour, 12},
    {"AAI", "AAI", Keeps::All, Look::Colour, 0},       {"ART", "ART", Keeps::Nothing, Look::Bilevel, 0},
    {"BRF", "", Keeps::Nothing, Look::Unread, 0},      {"CIN", "CIN", Keeps::Nothing, Look::Tone, 0},
    {"DCX", "DCX", Keeps::Nothing, Look::Colour, 0},   {"DDS", "DDS", Keeps::All, Look::Colour, 12},
    {"EXR", "EXR", Keeps::All, Look::Colour, 1},       {"FITS", "FITS", Keeps::Nothing, Look::Gray, 1},
    {"GIF", "GIF", Keeps::Binary, Look::Colour, 12},   {"HDR", "HDR", Keeps::Nothing, Look::Colour, 3},
    {"ICO", "ICO", Keeps::All, Look::Colour, 0},       {"JNG", "JNG", Keeps::All, Look::Colour, 20},
    {"JP2", "JP2", Keeps::All, Look::Colour, 12},      {"J2C", "J2C", Keeps::All, Look::Colour, 12},
    {"J2K", "J2K", Keeps::All, Look::Colour, 12},      {"MAT", "", Keeps::Nothing, Look::Unread, 0},
    {"MIFF", "MIFF", Keeps::All, Look::Colour, 0},     {"MNG", "MNG", Keeps::All, Look::Colour, 0},
    {"MPC", "MPC", Keeps::All, Look::Unread, 0},       {"MTV", "MTV", Keeps::Nothing, Look::Colour, 0},
    {"OTB", "OTB", Keeps::Nothing, Look::Bilevel, 0},  {"PAM", "PAM", Keeps::All, Look::Colour, 0},
    {"PBM", "PNM", Keeps::Nothing, Look::Bilevel, 0},  {"PCX", "PCX", Keeps::Nothing, Look::Colour, 0},
    {"PDF", "", Keeps::All, Look::Unread, 0},          {"XPM", "XPM", Keeps::Binary, Look::Colour, 0},
    {"PGM", "PGM", Keeps::Nothing, Look::Gray, 2},     {"PICT", "PICT", Keeps::Nothing, Look::Colour, 0},
    {"PNG8", "PNG", Keeps::Binary, Look::Colour, 12},  {"PNG24", "PNG", Keeps::Nothing, Look::Colour, 0},
    {"PNG32", "PNG", Keeps::All, Look::Colour, 0},     {"PNG48", "PNG", Keeps::Nothing, Look::Colour, 0},
    {"PNG64", "PNG", Keeps::All, Look::Colour, 0},     {"PNM", "PNM", Keeps::Nothing, Look::Colour, 0},
    {"PPM", "PNM", Keeps::Nothing, Look::Colour, 0},   {"PSB", "PSB", Keeps::All, Look::Colour, 2},
    {"PSD", "PSD", Keeps::All, Look::Colour, 2},       {"PTIF", "PTIF", Keeps::All, Look::Colour, 0},
    {"SGI", "SGI", Keeps::All, Look::Colour, 0},       {"SUN", "SUN", Keeps::All, Look::Colour, 0},
    {"SVG", "", Keeps::All, Look::Unread, 0},          {"TGA", "TGA", Keeps::All, Look::Colour, 0},
    {"TIFF", "TIFF", Keeps::All, Look::Colour, 0},     {"VICAR", "VICAR", Keeps::Nothing, Look::Gray, 2},
    {"VIFF", "VIFF", Keeps::All, Look::Colour, 0},     {"WBMP", "WBMP", Keeps::Nothing, Look::Bilevel, 0},
    {"XBM", "XBM", Keeps::Nothing, Look::Bilevel, 0},
};

// Gray of a colour as the gray outputs store it: the first channel (FITS
// writes only that one), or the Rec. 709 luma.
int GrayOf(const Rgba& c, const char* name)
{
    if (std::string(name) == "FITS")
        return c.r;
    return int(0.212656 * c.r + 0.715158 * c.g + 0.072186 * c.b + 0.5);
}

void ExpectColour(const Rgba& got, const Rgba& want, const Case& c, const char* where)
{
    if (c.look == Look::Gray) {
        EXPECT_NEAR(got.r, GrayOf(want, c.name), c.tolerance) << where;
        return;
    }
    EXPECT_NEAR(got.r, want.r, c.tolerance) << where;
    EXPECT_NEAR(got.g, want.g, c.tolerance) << where;
    EXPECT_NEAR(got.b, want.b, c.tolerance) << where;
}

TEST(AlphaRule, TransparencyIsLaidOnWhiteExactlyWhereTheOutputCannotHoldIt)
{
    const std::string folder = NewFolder("alpha-rule");
    const std::string source = folder + "/layers.png";
    WriteFile(source, MakeSource());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string target = folder + "/out-" + c.name;
        WriteFile(target, {}); // the engine's reserved empty file
        const Outcome outcome = Convert(source, target, As(c.name));
        if (std::string(c.name) == "FLIF") {
            EXPECT_FALSE(outcome.ok);
            continue;
        }
        ASSERT_TRUE(outcome.ok) << outcome.error;
        if (c.look == Look::Unread)
            continue;
        const Bytes written = ReadFile(target);
        for (const auto& [x, y] : {std::pair{3L, 3L}, {44L, 3L}, {3L, 44L}, {44L, 44L}}) {
            const Rgba corner = RgbaAt(written, c.coder, x, y);
            ASSERT_GE(corner.r, 0) << "cannot be read back";
            if (c.look == Look::Tone) {
                const Rgba half = RgbaAt(written, c.coder, 24, 24);
                EXPECT_EQ(corner.r, corner.g);
                EXPECT_EQ(corner.g, corner.b);
                EXPECT_GT(corner.r, half.r);
            } else if (c.keeps == Keeps::Nothing) {
                EXPECT_EQ(corner.a, 255);
                EXPECT_GE(corner.r, 250);
                if (c.look != Look::Gray) {
                    EXPECT_GE(corner.g, 250);
                    EXPECT_GE(corner.b, 250);
                }
            } else {
                EXPECT_EQ(corner.a, 0);
            }
        }
        if (c.look == Look::Bilevel || c.look == Look::Tone)
            continue;
        const Rgba half = RgbaAt(written, c.coder, 24, 24);
        if (c.keeps == Keeps::All) {
            EXPECT_NEAR(half.a, kHalf.a, std::max(c.tolerance, 1));
            ExpectColour(half, kHalf, c, "half");
        } else {
            EXPECT_EQ(half.a, 255);
            ExpectColour(half, kHalfOnWhite, c, "half");
        }
        ExpectColour(RgbaAt(written, c.coder, 15, 5), kBody, c, "body");
    }
}

} // namespace
} // namespace test
