/*
 * Maps EXIF orientations to a mirror flag plus anticlockwise quarter turns, and reads or copies
 * stored pixels in upright order. WalkUpright reduces StoredPoint's mapping to a start pointer and
 * two byte steps, which TurnPixels follows to copy. MirrorPixels reverses rows in place.
 */
#include "orientation.h"

#include <algorithm>

namespace imaging {

Orientation FromExif(int exifOrientation)
{
    // EXIF 6, for example, becomes three quarter turns without a mirror; 1 and any unknown value
    // are upright.
    switch (exifOrientation) {
    case 2:
        return {true, 0};
    case 3:
        return {false, 2};
    case 4:
        return {true, 2};
    case 5:
        return {true, 1};
    case 6:
        return {false, 3};
    case 7:
        return {true, 3};
    case 8:
        return {false, 1};
    default:
        return {};
    }
}

UprightWalk WalkUpright(const uint8_t* base, std::ptrdiff_t stride, std::ptrdiff_t pixel, int64_t width, int64_t height,
                        int quarterTurns)
{
    const auto offset = [&](int64_t x, int64_t y) {
        int64_t storedX = 0, storedY = 0;
        StoredPoint(quarterTurns, width, height, x, y, storedX, storedY);
        return std::ptrdiff_t(storedY * stride + storedX * pixel);
    };
    // StoredPoint is linear, so the offsets of (0,1) and (1,0) less the origin's give fixed steps.
    // With one turn and width 4, the origin is stored (3,0), upright (0,1) is (2,0) so rowStep is
    // -pixel, and (1,0) is (3,1) so step is stride.
    const std::ptrdiff_t origin = offset(0, 0);
    return {base + origin, offset(0, 1) - origin, offset(1, 0) - origin};
}

void TurnPixels(const uint8_t* in, unsigned width, unsigned height, int channels, int quarterTurns, uint8_t* out)
{
    const bool swap = SidesSwap(quarterTurns);
    // Odd turns swap the output's width and height.
    const unsigned outWidth = swap ? height : width, outHeight = swap ? width : height;
    const UprightWalk walk = WalkUpright(in, std::ptrdiff_t(width) * channels, channels, width, height, quarterTurns);
    for (unsigned y = 0; y < outHeight; ++y) {
        const uint8_t* from = walk.Row(int(y));
        uint8_t* to = out + size_t(y) * outWidth * channels;
        for (unsigned x = 0; x < outWidth; ++x)
            std::copy_n(from + std::ptrdiff_t(x) * walk.step, channels, to + size_t(x) * channels);
    }
}

void MirrorPixels(uint8_t* samples, unsigned width, unsigned height, int channels)
{
    const int n = channels;
    for (unsigned y = 0; y < height; ++y) {
        uint8_t* row = samples + size_t(y) * width * n;
        // Pixels swap pairwise toward the middle; an odd width's middle pixel stays.
        for (unsigned left = 0, right = width - 1; left < right; ++left, --right)
            std::swap_ranges(row + size_t(left) * n, row + size_t(left) * n + n, row + size_t(right) * n);
    }
}

} // namespace imaging
