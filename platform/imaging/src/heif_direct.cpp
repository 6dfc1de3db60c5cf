/*
 * Decides whether a picture that libheif's road has opened may be written into JPEG straight from
 * its HEVC data, and writes it that way. DirectRoadDeclines checks libheif's primary item and its
 * size against the layout read from the boxes. WriteHeifJpeg checks that layout again, then checks
 * for cancellation and the budget, and hands the layout, the file's size and a reader of its bytes
 * to WriteHevcJpeg.
 */
#include "heif_direct.h"

#include <libheif/heif.h>
#include <memory>

#include "heif_budget.h"
#include "heif_source.h"
#include "hevc_decoder.h"
#include "hevc_jpeg.h"
#include "orientation.h"
#include "progress_relay.h"
#include "thread_budget.h"

namespace imaging {

std::string DirectRoadDeclines(const Picture& picture)
{
    HeifSource* source = picture.heif.get();
    if (!source)
        return "the picture is decoded already";
    if (source->alpha)
        return "the picture has alpha";
    if (const Error& declines = SourceLayout(*source))
        return declines.Reason();
    // libheif's idea of the picture and its size must be the boxes' own.
    const HevcLayout& layout = source->layout;
    // When SidesSwap says the turn swaps the sides, libheif's width is the stored height: a
    // picture stored at 4000 x 3000 must then be 3000 x 4000 in picture.
    const bool sidesSwap = SidesSwap(layout.quarterTurns);
    heif_item_id primary = 0;
    if (heif_context_get_primary_image_ID(source->context.get(), &primary).code != heif_error_Ok ||
        primary != layout.item)
        return "libheif's primary picture is another";
    if ((sidesSwap ? layout.height : layout.width) != picture.width ||
        (sidesSwap ? layout.width : layout.height) != picture.height)
        return "libheif's size of the picture is another";
    return {};
}

Error WriteHeifJpeg(Picture& picture, JpegTarget target, ProgressRelay& relay)
{
    // This copy of the pointer keeps the source alive through the whole write, whatever later
    // happens to picture.heif.
    const std::shared_ptr<HeifSource> source = picture.heif;
    if (!source || SourceLayout(*source))
        return Error(ErrorCode::InvalidArgument, "has not been read for the direct road");
    const HevcLayout& layout = source->layout;
    // The source stays: the same picture may be written again in another format.
    if (relay.Cancelled())
        return Error::Cancelled();
    if (Error refused = CheckBudget(*source, picture))
        return refused;
    const HevcCodedBudget codedBudget(CodedPixels(*source, picture));
    const ExtraThreads extra(ProcessThreads(), ProcessThreads().Cores() - 1);
    target.exif = picture.exif;
    target.icc = picture.icc;
    return WriteHevcJpeg(layout, FileSize(*source),
                         SourceBytes(*source, "is damaged: its picture's data lies past the end of the file"),
                         extra.Count(), target, relay);
}

} // namespace imaging
