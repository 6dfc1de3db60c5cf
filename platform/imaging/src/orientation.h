#pragma once
// Turning a stored picture upright: EXIF orientations as a mirror and
// quarter turns, where an upright pixel lies in the stored picture, and
// the walks and copies every road makes from that one rule.

#include <cstddef>
#include <cstdint>

namespace imaging {

// What shows a stored picture upright: its rows mirrored (left and right
// swapped) first, then `quarterTurns` anticlockwise quarter turns.
struct Orientation {
    bool mirrored = false;
    int quarterTurns = 0; // 0..3
};

// The EXIF orientation (1..8; anything else is upright) as a mirror and turns.
Orientation FromExif(int exifOrientation);

// Whether `quarterTurns` swap a picture's width and height.
inline bool SidesSwap(int quarterTurns) { return quarterTurns % 2 != 0; }

// Where upright pixel (`x`, `y`) lies in a stored picture of `width` x
// `height` turned by `quarterTurns` anticlockwise: (`storedX`, `storedY`).
// Linear in `x` and `y`, also past the picture's edges.
inline void StoredPoint(int quarterTurns, int64_t width, int64_t height, int64_t x, int64_t y, int64_t& storedX,
                        int64_t& storedY)
{
    switch (quarterTurns) {
    case 1: // the top row is the stored right column, downwards
        storedX = width - 1 - y, storedY = x;
        break;
    case 2:
        storedX = width - 1 - x, storedY = height - 1 - y;
        break;
    case 3: // the top row is the stored left column, upwards
        storedX = y, storedY = height - 1 - x;
        break;
    default:
        storedX = x, storedY = y;
        break;
    }
}

// A stored plane read in upright order: upright pixel (x, y) is at
// `start + y * rowStep + x * step`.
struct UprightWalk {
    const uint8_t* start;
    std::ptrdiff_t rowStep, step;
    const uint8_t* Row(int y) const { return start + y * rowStep; }
};

// The walk over a plane at `base`, rows `stride` bytes apart and pixels
// `pixel` bytes apart, of a stored picture of `width` x `height`.
UprightWalk WalkUpright(const uint8_t* base, std::ptrdiff_t stride, std::ptrdiff_t pixel, int64_t width, int64_t height,
                        int quarterTurns);

// Interleaved pixels of `channels` bytes, `width` x `height` as stored,
// copied turned by `quarterTurns` into `out` (the same size, upright rows).
void TurnPixels(const uint8_t* in, unsigned width, unsigned height, int channels, int quarterTurns, uint8_t* out);
// Swaps left and right in every row of interleaved pixels, in place.
void MirrorPixels(uint8_t* samples, unsigned width, unsigned height, int channels);

} // namespace imaging
