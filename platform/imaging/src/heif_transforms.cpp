#include "heif_transforms.h"

#include <cstdint>
#include <utility>

#include "box_header.h"
#include "heif_meta.h"

namespace imaging {
namespace {

// 32-bit arithmetic that wraps, as libheif's does.
int32_t Wrap(uint32_t value) { return int32_t(value); }
int32_t Add(int32_t a, int32_t b) { return Wrap(uint32_t(a) + uint32_t(b)); }
int32_t Sub(int32_t a, int32_t b) { return Wrap(uint32_t(a) - uint32_t(b)); }
int32_t Mul(int32_t a, int32_t b) { return Wrap(uint32_t(a) * uint32_t(b)); }

// A fraction as libheif keeps a crop's fields: 32-bit parts, added over a
// shared denominator when there is one, and rounded by integer division.
// The rounding of a negative value depends on how it is written, so the
// steps are libheif's own.
struct Fraction {
    int32_t numerator = 0, denominator = 1;

    Fraction operator+(const Fraction& b) const
    {
        if (denominator == b.denominator)
            return {Add(numerator, b.numerator), denominator};
        return {Add(Mul(numerator, b.denominator), Mul(b.numerator, denominator)), Mul(denominator, b.denominator)};
    }
    Fraction operator-(const Fraction& b) const
    {
        if (denominator == b.denominator)
            return {Sub(numerator, b.numerator), denominator};
        return {Sub(Mul(numerator, b.denominator), Mul(b.numerator, denominator)), Mul(denominator, b.denominator)};
    }
    Fraction Plus(int32_t v) const { return {Add(numerator, Mul(v, denominator)), denominator}; }
    Fraction Half() const { return {numerator, Mul(denominator, 2)}; }
    // Rounded down, or to nearest; false where libheif's division would fault.
    bool RoundDown(int32_t& out) const { return Divide(numerator, out); }
    bool Round(int32_t& out) const { return Divide(Add(numerator, denominator / 2), out); }

private:
    bool Divide(int32_t dividend, int32_t& out) const
    {
        if (denominator == 0 || (dividend == INT32_MIN && denominator == -1))
            return false;
        out = dividend / denominator;
        return true;
    }
};

// The first pixel of a crop along one side of `side` pixels and its last
// (both before they are cut at the edges): `size` pixels around the centre
// moved by `offset`. libheif rounds a left edge down and a top edge to the
// nearest pixel.
bool CropSpan(const Fraction& size, const Fraction& offset, uint64_t side, bool roundDown, int32_t& first,
              int32_t& last)
{
    const Fraction centre = offset + Fraction{int32_t(side) - 1, 2};
    const Fraction start = centre - size.Plus(-1).Half();
    if (!(roundDown ? start.RoundDown(first) : start.Round(first)))
        return false;
    return size.Plus(-1).Plus(first).Round(last);
}

// Crops `width` x `height` by the 'clap' property `content`.
bool Crop(Cursor content, uint64_t& width, uint64_t& height)
{
    Fraction fields[4];
    for (Fraction& field : fields) {
        field.numerator = int32_t(uint32_t(content.Read(4)));
        field.denominator = int32_t(uint32_t(content.Read(4)));
        if (field.denominator == 0)
            return false;
    }
    if (!content.Ok() || width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    if (!CropSpan(fields[0], fields[2], width, true, left, right) ||
        !CropSpan(fields[1], fields[3], height, false, top, bottom))
        return false;
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right >= int32_t(width) ? int32_t(width) - 1 : right;
    bottom = bottom >= int32_t(height) ? int32_t(height) - 1 : bottom;
    if (left >= right || top >= bottom)
        return false;
    width = uint64_t(int64_t(right) - left + 1);
    height = uint64_t(int64_t(bottom) - top + 1);
    return true;
}

} // namespace

bool TransformedSize(const MetaBoxes& meta, uint64_t id, uint64_t& width, uint64_t& height)
{
    const auto found = meta.associated.find(id);
    if (found == meta.associated.end())
        return true;
    int turns = 0, mirrors = 0, crops = 0;
    for (size_t number : found->second) {
        const Property& property = meta.properties[number - 1];
        Cursor content = property.content;
        if (property.type == FourCc("irot")) {
            const auto quarterTurns = content.Read(1) & 3;
            if (++turns > 1 || !content.Ok())
                return false;
            if (quarterTurns % 2)
                std::swap(width, height);
        } else if (property.type == FourCc("imir")) {
            if (++mirrors > 1)
                return false;
        } else if (property.type == FourCc("clap")) {
            if (++crops > 1 || !Crop(content, width, height))
                return false;
        }
    }
    return true;
}

} // namespace imaging
