/*
 * Chooses and applies a PNG row filter. The constructor bars filters the picture's shape gives no
 * neighbour for, and Filter sums each allowed filter's cost over the row, keeps the cheapest and
 * writes its number, then its bytes. Sums and Apply share one prediction rule, Predicted, for
 * single bytes and, under SSE2, for sixteen at a time. Each pass takes the first pixel's bytes
 * alone, then blocks of sixteen, then the bytes left.
 */
#include "png_filter.h"

#include <array>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace imaging {
namespace {

// Filter numbers as stored in each row's first byte; kFilters counts them and sizes the sums and
// the allowed bit mask.
enum Filter { kNone, kSub, kUp, kAverage, kPaeth, kFilters };

// The neighbours' prediction of a sample from the one to its left (a),
// above (b) and above left (c).
inline uint8_t PaethPredict(int a, int b, int c)
{
    // pa, pb and pc are the distances from a + b - c to a, b and c: for a = 10, b = 20, c = 15
    // they are 5, 5 and 0, so c is chosen.
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(b - c + a - c);
    // Ties go to a, then b.
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// A filter's prediction, for one sample or sixteen: the mean and Paeth's
// computed only for their own filter.
template <typename T, typename Average, typename Paeth>
inline T Predicted(int filter, T a, T b, T zero, Average average, Paeth paeth)
{
    switch (filter) {
    case kSub:
        return a;
    case kUp:
        return b;
    case kAverage:
        return average();
    case kPaeth:
        return paeth();
    default:
        return zero;
    }
}

inline uint8_t Predict(int filter, uint8_t a, uint8_t b, uint8_t c)
{
    return Predicted(
        filter, a, b, uint8_t(0), [&] { return uint8_t((a + b) >> 1); }, [&] { return PaethPredict(a, b, c); });
}

// What a filtered byte adds to the row's sum: its size taken as signed.
inline unsigned Cost(uint8_t v) { return v < 128 ? v : 256u - v; }

#ifdef __SSE2__
inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i Select(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Paeth's prediction for eight samples held as 16-bit numbers.
inline __m128i PaethHalf(__m128i a, __m128i b, __m128i c)
{
    // The samples were widened to 16 bits, so these differences and their sum cannot wrap.
    const __m128i fromA = _mm_sub_epi16(b, c), fromB = _mm_sub_epi16(a, c);
    const __m128i pa = Abs16(fromA), pb = Abs16(fromB), pc = Abs16(_mm_add_epi16(fromA, fromB));
    // The same choice as PaethPredict: a unless pa exceeds pb or pc, then b unless pb exceeds pc.
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    return Select(notA, Select(_mm_cmpgt_epi16(pb, pc), c, b), a);
}

inline __m128i Paeth16(__m128i a, __m128i b, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = PaethHalf(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high = PaethHalf(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    // Each prediction is a, b or c, 0 to 255, so the saturating pack loses nothing.
    return _mm_packus_epi16(low, high);
}

// The rounded-down mean of each pair of bytes.
inline __m128i Average16(__m128i a, __m128i b)
{
    // _mm_avg_epu8 rounds up; subtracting the low bit of a xor b rounds down, so 3 and 4 give 4 -
    // 1 = 3.
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

inline __m128i Predict16(int filter, __m128i a, __m128i b, __m128i c)
{
    return Predicted(
        filter, a, b, _mm_setzero_si128(), [&] { return Average16(a, b); }, [&] { return Paeth16(a, b, c); });
}

// The sum of sixteen filtered bytes' costs, in the two halves' 64-bit lanes.
inline __m128i Cost16(__m128i v)
{
    // Each byte's size taken as signed: negative bytes are flipped and incremented, so 0x80 costs
    // 128, as Cost gives.
    const __m128i negative = _mm_cmpgt_epi8(_mm_setzero_si128(), v);
    return _mm_sad_epu8(_mm_sub_epi8(_mm_xor_si128(v, negative), negative), _mm_setzero_si128());
}

inline size_t Lanes(__m128i sum)
{
    return size_t(_mm_cvtsi128_si64(sum)) + size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
}
#endif

// Every filter's sum over the row; `prior` is the row above.
std::array<size_t, kFilters> Sums(const uint8_t* row, const uint8_t* prior, size_t n, int bpp)
{
    std::array<size_t, kFilters> sums{};
    size_t i = 0;
    // The first pixel's bytes have no left neighbour, so a and c are 0; Paeth then predicts b, as
    // Up does.
    for (; i < size_t(bpp) && i < n; ++i)
        for (int f = 0; f < kFilters; ++f)
            sums[f] += Cost(uint8_t(row[i] - Predict(f, 0, prior[i], 0)));
#ifdef __SSE2__
    __m128i lanes[kFilters] = {};
    // Starts with i at least bpp, so the loads at i - bpp stay inside the row.
    for (; i + 16 <= n; i += 16) {
        const auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        const __m128i x = load(row + i), a = load(row + i - bpp), b = load(prior + i), c = load(prior + i - bpp);
        lanes[kNone] = _mm_add_epi64(lanes[kNone], Cost16(x));
        lanes[kSub] = _mm_add_epi64(lanes[kSub], Cost16(_mm_sub_epi8(x, a)));
        lanes[kUp] = _mm_add_epi64(lanes[kUp], Cost16(_mm_sub_epi8(x, b)));
        lanes[kAverage] = _mm_add_epi64(lanes[kAverage], Cost16(_mm_sub_epi8(x, Average16(a, b))));
        lanes[kPaeth] = _mm_add_epi64(lanes[kPaeth], Cost16(_mm_sub_epi8(x, Paeth16(a, b, c))));
    }
    for (int f = 0; f < kFilters; ++f)
        sums[f] += Lanes(lanes[f]);
#endif
    for (; i < n; ++i)
        for (int f = 0; f < kFilters; ++f)
            sums[f] += Cost(uint8_t(row[i] - Predict(f, row[i - bpp], prior[i], prior[i - bpp])));
    return sums;
}

void Apply(int filter, const uint8_t* row, const uint8_t* prior, size_t n, int bpp, uint8_t* out)
{
    size_t i = 0;
    for (; i < size_t(bpp) && i < n; ++i)
        out[i] = uint8_t(row[i] - Predict(filter, 0, prior[i], 0));
#ifdef __SSE2__
    for (; i + 16 <= n; i += 16) {
        const auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        const __m128i x = load(row + i), a = load(row + i - bpp), b = load(prior + i), c = load(prior + i - bpp);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(x, Predict16(filter, a, b, c)));
    }
#endif
    for (; i < n; ++i)
        out[i] = uint8_t(row[i] - Predict(filter, row[i - bpp], prior[i], prior[i - bpp]));
}

} // namespace

PngRowFilter::PngRowFilter(unsigned width, unsigned height, int channels)
    : m_rowBytes(size_t(width) * channels), m_pixelBytes(channels), m_allowed((1u << kFilters) - 1),
      m_zeros(m_rowBytes, 0)
{
    // A single row has nothing above and a single pixel nothing to its left, so filters using that
    // neighbour are barred; both together leave None alone.
    if (height == 1)
        m_allowed &= ~(1u << kUp | 1u << kAverage | 1u << kPaeth);
    if (width == 1)
        m_allowed &= ~(1u << kSub | 1u << kAverage | 1u << kPaeth);
}

void PngRowFilter::Filter(const uint8_t* row, const uint8_t* prior, uint8_t* out) const
{
    // The first row is filtered against RowBytes() zeros.
    if (!prior)
        prior = m_zeros.data();
    int best = kNone;
    // With None alone allowed, the sums are skipped.
    if (m_allowed != 1u << kNone) {
        const std::array<size_t, kFilters> sums = Sums(row, prior, m_rowBytes, m_pixelBytes);
        // Only a strictly smaller sum replaces, so a tie keeps the earlier filter; None is never
        // barred and starts as best.
        for (int f = kSub; f < kFilters; ++f)
            if (m_allowed & 1u << f && sums[f] < sums[best])
                best = f;
    }
    out[0] = uint8_t(best);
    Apply(best, row, prior, m_rowBytes, m_pixelBytes, out + 1);
}

} // namespace imaging
