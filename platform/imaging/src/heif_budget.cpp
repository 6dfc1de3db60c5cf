#include "heif_budget.h"

#include <algorithm>
#include <libheif/heif.h>
#include <string>

#include "heif_source.h"
#include "magick_env.h"
#include "magick_io.h"

namespace imaging {

Error CheckBudget(const HeifSource& source, const PrimaryItem& item, const Picture& picture)
{
    if (Error tooLarge = CheckPictureLimits(picture.width, picture.height))
        return tooLarge;
    if (item.type != FourCc("grid"))
        return {};
    // libheif would read it from elsewhere (even from this file, for data
    // it says lies in another) and size the canvas by what it finds there.
    if (item.gridUnreadable)
        return Error(ErrorCode::Unreadable, "is damaged: the description of its grid cannot be read");
    if (item.tiles > FileSize(source) / kMinTileBytes)
        return Error(ErrorCode::Unreadable, "is damaged: its picture is made of " + std::to_string(item.tiles) +
                                                " tiles, more than its file has room for");
    const double covered = double(item.tiles) * double(item.tileWidth) * double(item.tileHeight);
    // The larger of the canvas libheif reports (turned) and the one it
    // allocates (as the grid's data describes it, before any turn).
    const bool canvasLarger =
        double(item.canvasWidth) * double(item.canvasHeight) > double(picture.width) * double(picture.height);
    const uint64_t width = canvasLarger ? item.canvasWidth : picture.width;
    const uint64_t height = canvasLarger ? item.canvasHeight : picture.height;
    if (item.tileWidth && item.tileHeight && double(width) * double(height) > covered)
        return Error(ErrorCode::Unreadable, "is damaged: its picture (" + std::to_string(width) + " x " +
                                                std::to_string(height) + " pixels) is larger than its tiles (" +
                                                std::to_string(item.tiles) + " of " + std::to_string(item.tileWidth) +
                                                " x " + std::to_string(item.tileHeight) + ") cover");
    // Each tile is decoded at its own size: none may be larger than the
    // picture's longer side needs.
    const uint64_t longest =
        std::max({uint64_t(picture.width), uint64_t(picture.height), item.canvasWidth, item.canvasHeight});
    if (std::max(item.tileWidth, item.tileHeight) > InCodingBlocks(longest))
        return Error(ErrorCode::Unreadable, "is damaged: its tiles (" + std::to_string(item.tileWidth) + " x " +
                                                std::to_string(item.tileHeight) + ") are larger than its picture");
    // The canvas libheif allocates is the one the grid's data describes.
    return CheckPictureLimits(item.canvasWidth, item.canvasHeight);
}

uint64_t CodedPixels(const HeifSource& source, const PrimaryItem& item, const Picture& picture)
{
    uint64_t width = picture.width, height = picture.height;
    if (item.type == FourCc("grid") && item.tileWidth && item.tileHeight) {
        width = item.tileWidth;
        height = item.tileHeight;
    } else if (heif_image_handle_get_ispe_width(source.handle.get()) > 0 &&
               heif_image_handle_get_ispe_height(source.handle.get()) > 0) {
        width = std::max<uint64_t>(width, uint64_t(heif_image_handle_get_ispe_width(source.handle.get())));
        height = std::max<uint64_t>(height, uint64_t(heif_image_handle_get_ispe_height(source.handle.get())));
    }
    const auto blocks = [](uint64_t side) { return InCodingBlocks(std::min<uint64_t>(side, kMaxSide)); };
    // Turned pictures swap their sides; the area stays.
    return blocks(width) * blocks(height);
}

} // namespace imaging
