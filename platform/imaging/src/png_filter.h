#pragma once
// A PNG file's rows filtered as libpng filters them with every filter
// allowed, to the same bytes: each row by the filter whose output has the
// smallest sum of bytes taken as signed (None, Sub, Up, Average, Paeth, the
// first of them on a tie); only None and Sub for a picture one row high,
// None and Up for one a pixel wide. The row above the first is all zeros.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

class PngRowFilter {
public:
    // 8-bit samples, `channels` a pixel.
    PngRowFilter(unsigned width, unsigned height, int channels);

    // The bytes of one unfiltered row (its samples).
    size_t RowBytes() const { return m_rowBytes; }
    // Writes `row` (RowBytes() samples) as RowBytes() + 1 bytes at `out`:
    // its filter's number, then its bytes; `prior` is the row above it, null
    // for the first.
    void Filter(const uint8_t* row, const uint8_t* prior, uint8_t* out) const;

private:
    size_t m_rowBytes;
    int m_pixelBytes;
    unsigned m_allowed; // bit n: filter n may be chosen
    std::vector<uint8_t> m_zeros;
};

} // namespace imaging
