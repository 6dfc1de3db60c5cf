/*
 * Lays transparency that an output cannot hold onto white, both for MagickCore image lists and for
 * raw 8-bit pixel buffers. The list version leaves the input untouched. It clones the list only
 * when some frame has a matte and the output is not Alpha::Full, then changes the frames of the
 * clone held in `made`.
 */
#include "alpha_rule.h"

#include "magick_io.h"

namespace imaging {
namespace {

// A sample of `value` with opacity `alpha` (0..range) over white, rounded.
template <class T>
T OverWhite(uint64_t value, uint64_t alpha, uint64_t range)
{
    // Rounded value*alpha/range plus white's share range*(range-alpha)/range. Example: value 0,
    // alpha 128, range 255 gives (0 + 32385 + 127) / 255 = 127.
    return T((value * alpha + range * (range - alpha) + range / 2) / range);
}

// Lays the partly transparent pixels of a frame on white; fully transparent
// ones stay as they are.
bool LayPartsOnWhite(Image* frame)
{
    ExceptionInfo* exception = &frame->exception;
    CacheView* view = AcquireAuthenticCacheView(frame, exception);
    bool ok = true;
    for (ssize_t y = 0; ok && y < ssize_t(frame->rows); ++y) {
        PixelPacket* row = GetCacheViewAuthenticPixels(view, 0, y, frame->columns, 1, exception);
        if (!row) {
            ok = false;
            break;
        }
        for (size_t x = 0; x < frame->columns; ++x) {
            PixelPacket& p = row[x];
            // Opaque pixels need nothing, and fully transparent ones stay so that a palette's
            // transparent entry can still hold them.
            if (p.opacity == OpaqueOpacity || p.opacity == TransparentOpacity)
                continue;
            // In MagickCore an opacity of 0 is opaque, so alpha is its complement.
            const unsigned alpha = QuantumRange - p.opacity;
            p.red = OverWhite<Quantum>(p.red, alpha, QuantumRange);
            p.green = OverWhite<Quantum>(p.green, alpha, QuantumRange);
            p.blue = OverWhite<Quantum>(p.blue, alpha, QuantumRange);
            p.opacity = OpaqueOpacity;
        }
        // Writes the changed row back; a failure ends the loop and the result.
        ok = SyncCacheViewAuthenticPixels(view, exception) != MagickFalse;
    }
    DestroyCacheView(view);
    return ok;
}

} // namespace

Error ApplyAlphaRule(Image* image, Alpha keeps, ImagePtr& made)
{
    // Cleared first, so a return without changes leaves `made` empty.
    made.reset();
    bool transparent = false;
    for (Image* frame = image; frame; frame = frame->next)
        transparent |= frame->matte != MagickFalse;
    if (keeps == Alpha::Full || !transparent)
        return {};
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* copy = CloneImageList(image, exception);
    // The text is taken before the exception info is destroyed.
    const std::string reason = ExceptionText(exception);
    DestroyExceptionInfo(exception);
    if (!copy)
        return Error(ErrorCode::CannotWrite, "cannot be laid on white: " + reason);
    // The copy goes into `made` before any frame changes, so an error return below still leaves it
    // there.
    made.reset(copy);
    for (Image* frame = copy; frame; frame = frame->next) {
        if (!frame->matte)
            continue;
        bool ok;
        if (keeps == Alpha::Binary) {
            ok = LayPartsOnWhite(frame);
        } else {
            // RemoveAlphaChannel flattens onto the background colour, which is made opaque white
            // first.
            frame->background_color.red = frame->background_color.green = frame->background_color.blue = QuantumRange;
            frame->background_color.opacity = OpaqueOpacity;
            ok = SetImageAlphaChannel(frame, RemoveAlphaChannel) != MagickFalse;
        }
        if (!ok)
            return Error(ErrorCode::CannotWrite, "cannot be laid on white: " + ExceptionText(&frame->exception));
    }
    return {};
}

void ApplyAlphaRule(uint8_t* pixels, size_t count, int channels, Alpha keeps)
{
    if (keeps == Alpha::Full)
        return;
    // Alpha is the last sample: one colour for gray plus alpha, three for RGBA.
    const int colours = channels - 1;
    for (uint8_t* p = pixels; count--; p += channels) {
        const unsigned alpha = p[colours];
        // Only Binary keeps alpha 0. With None such a pixel becomes white, since OverWhite(v, 0,
        // 255) gives 255.
        if (alpha == 255 || (keeps == Alpha::Binary && alpha == 0))
            continue;
        for (int c = 0; c < colours; ++c)
            p[c] = OverWhite<uint8_t>(p[c], alpha, 255);
        p[colours] = 255;
    }
}

} // namespace imaging
