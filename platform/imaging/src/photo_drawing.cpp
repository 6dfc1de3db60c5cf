// A drawing on the photo road: the optional codecs draw its page a band of
// rows at a time, straight into the rows the writer reads.

#include <algorithm>

#include "photo_source.h"

namespace imaging {
namespace {

// A band's size: librsvg goes over the whole document for each band, so
// bands are many rows high, yet small beside a large page.
constexpr size_t kBandBytes = 16 << 20;

} // namespace

unsigned DrawnBandRows(unsigned width, unsigned height)
{
    const size_t rows = kBandBytes / (size_t(std::max(width, 1u)) * 4);
    return unsigned(std::min<size_t>(std::max<size_t>(rows, 16), std::max(height, 1u)));
}

Error DrawPage(const PhotoSource& source, RowFeed& feed)
{
    if (!source.drawing)
        return Error(ErrorCode::Unreadable, "cannot be drawn");
    const unsigned height = source.height, band = DrawnBandRows(source.width, height);
    const size_t rowBytes = size_t(source.width) * 4;
    for (unsigned top = 0; top < height;) {
        // Rows the writer no longer wants are not drawn.
        top = std::max(top, std::min(feed.Wanted(), height - 1));
        const unsigned count = std::min({band, height - top, feed.Following(top)});
        if (!feed.Room(top + count))
            return Error::Cancelled();
        if (Error error = source.drawing->DrawRows(top, count, feed.Row(top), rowBytes))
            return error;
        top += count;
        if (!feed.Rows(top, height))
            return Error::Cancelled();
    }
    return {};
}

} // namespace imaging
