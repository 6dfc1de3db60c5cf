/*
 * Builds PNG and ICO data in memory and checks how SBitmap::LoadIcon chooses a frame and scales it
 * to the requested size. PngOf paints a square of one colour and encodes it through cairo's PNG
 * stream writer; IcoOf packs such PNGs behind an ICO header and directory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "soui/render.h"

using namespace SOUI;

namespace {

std::string PngOf(int size, COLORREF color)
{
    SAutoRefPtr<SBitmap> bmp = AdoptRef(SBitmap::Create(size, size));
    {
        // Kept in its own scope so the render target is released before the surface is encoded.
        SRenderTarget rt(bmp);
        rt.FillSolidRect(CRect(0, 0, size, size), color);
    }
    std::string out;
    cairo_surface_write_to_png_stream(
        bmp->Surface(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

// An ICO file whose frames are PNG images.
std::string IcoOf(const std::vector<std::pair<int, std::string>>& frames)
{
    // Reserved word 0 and type 1, followed by the frame count as one byte plus a zero byte, which
    // limits the count to 255.
    std::string ico("\0\0\1\0", 4);
    ico += static_cast<char>(frames.size());
    ico += '\0';
    // Image data starts after the 6-byte header and one 16-byte entry per frame: 38 bytes for two
    // frames.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * frames.size());
    for (const auto& [size, png] : frames) {
        char entry[16] = {};
        // The ICO entry stores a width of 256 as 0.
        entry[0] = static_cast<char>(size == 256 ? 0 : size);
        entry[1] = entry[0];
        entry[4] = 1;
        entry[6] = 32;
        const auto bytes = static_cast<std::uint32_t>(png.size());
        std::memcpy(entry + 8, &bytes, 4);
        std::memcpy(entry + 12, &offset, 4);
        ico.append(entry, 16);
        offset += bytes;
    }
    for (const auto& frame : frames)
        ico += frame.second;
    return ico;
}

} // namespace

TEST(Icons, TheNearestFrameIsChosenAndScaled)
{
    const COLORREF red = RGBA(255, 0, 0, 255), blue = RGBA(0, 0, 255, 255);
    const std::string ico = IcoOf({{16, PngOf(16, red)}, {32, PngOf(32, blue)}});
    struct Case {
        int size;
        COLORREF color;
    };
    // 12 comes from the red 16 frame, and 24 and 64 come from the blue 32 frame scaled.
    const Case cases[] = {{16, red}, {12, red}, {24, blue}, {32, blue}, {64, blue}};
    for (const auto& c : cases) {
        SAutoRefPtr<SBitmap> icon = AdoptRef(SBitmap::LoadIcon(ico, c.size));
        ASSERT_TRUE(icon) << c.size;
        EXPECT_EQ(icon->Size(), CSize(c.size, c.size));
        EXPECT_EQ(icon->GetPixel(c.size / 2, c.size / 2), c.color) << c.size;
    }
    // Plain images are scaled too; broken data gives nothing.
    SAutoRefPtr<SBitmap> png = AdoptRef(SBitmap::LoadIcon(PngOf(8, red), 20));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Size(), CSize(20, 20));
    // Image data starts at byte 38, so cutting at 40 leaves the first PNG broken.
    EXPECT_EQ(SBitmap::LoadIcon(ico.substr(0, 40), 16), nullptr);
    EXPECT_EQ(SBitmap::LoadIcon(ico, 0), nullptr);
}
