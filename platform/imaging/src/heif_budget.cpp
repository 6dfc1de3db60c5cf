#include "heif_budget.h"

#include <algorithm>
#include <libheif/heif.h>

#include "heif_source.h"
#include "picture_limits.h"

namespace imaging {

Error CheckBudget(HeifSource& source, const Picture& picture)
{
    if (Error tooLarge = CheckPictureLimits(picture.width, picture.height))
        return tooLarge;
    return CheckDecodeGraph(SourceGraph(source), FileSize(source));
}

uint64_t CodedPixels(HeifSource& source, const Picture& picture)
{
    const auto blocks = [](uint64_t side) { return InCodingBlocks(std::min<uint64_t>(side, kMaxSide)); };
    // Turned pictures swap their sides; the area stays.
    const DecodeGraph& graph = SourceGraph(source);
    uint64_t pixels = blocks(graph.codedWidth) * blocks(graph.codedHeight);
    if (!graph.read || graph.codedUnsized || graph.codedPictures == 0) {
        // A coded picture the boxes do not size: the picture bounds it, as
        // libheif reports a coded one (before any crop); a derived one's
        // 'ispe' is a claim.
        uint64_t width = picture.width, height = picture.height;
        if (!graph.derived && heif_image_handle_get_ispe_width(source.handle.get()) > 0 &&
            heif_image_handle_get_ispe_height(source.handle.get()) > 0) {
            width = std::max<uint64_t>(width, uint64_t(heif_image_handle_get_ispe_width(source.handle.get())));
            height = std::max<uint64_t>(height, uint64_t(heif_image_handle_get_ispe_height(source.handle.get())));
        }
        pixels = std::max(pixels, blocks(width) * blocks(height));
    }
    return pixels;
}

} // namespace imaging
