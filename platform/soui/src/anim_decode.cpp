/*
 * Decodes picture data into frames with per-frame delays through gdk-pixbuf, and counts GIF images
 * by walking the GIF block structure, because the animation iterator loops without reporting a
 * frame count. DecodeAnimation writes the whole buffer to a pixbuf loader. It takes one frame from
 * a static image; otherwise CountGifImages bounds CollectFrames, which advances the iterator on a
 * simulated clock. An empty return means success; any failure returns a message and leaves the
 * output empty.
 */
#include "soui/anim_decode.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace SOUI {

// Returns -1 for data that is not a GIF. Otherwise it returns the number of image blocks read in
// full before the trailer, the data's end or the first unknown block.
int CountGifImages(const std::string& data)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(data[at]); };
    // The 13 bytes are the 6-byte signature and the 7-byte logical screen descriptor, whose byte
    // 10 holds the global colour table flags.
    if (data.size() < 13 || (data.compare(0, 6, "GIF87a") != 0 && data.compare(0, 6, "GIF89a") != 0))
        return -1;
    std::size_t pos = 13;
    // With bit 0x80 set, a table of 2^(n+1) three-byte entries follows, where n is the low three
    // bits; flags 0x87 skip 3<<8 = 768 bytes.
    const auto skipColorTable = [&](unsigned char flags) {
        if (flags & 0x80)
            pos += std::size_t{3} << ((flags & 7) + 1);
    };
    // Data sub-blocks: a length byte and that many bytes, up to a zero length.
    const auto skipSubBlocks = [&] {
        // Returns false when the data ends before a zero length, so the caller stops counting.
        while (pos < data.size()) {
            const unsigned length = byte(pos++);
            if (length == 0)
                return true;
            pos += length;
        }
        return false;
    };
    skipColorTable(byte(10));
    int images = 0;
    while (pos < data.size()) {
        const unsigned char introducer = byte(pos++);
        if (introducer == 0x3B) // trailer
            break;
        if (introducer == 0x21) { // extension: label, then sub-blocks
            // Skips the extension's label byte.
            ++pos;
            if (!skipSubBlocks())
                break;
        } else if (introducer == 0x2C) { // image descriptor, colour table, LZW code size, data
            // The descriptor is 9 bytes: position and size take 8, and the packed flags come at
            // offset 8.
            if (pos + 9 > data.size())
                break;
            const unsigned char flags = byte(pos + 8);
            pos += 9;
            skipColorTable(flags);
            // Skips the LZW minimum code size byte.
            ++pos;
            if (!skipSubBlocks())
                break;
            ++images;
        } else {
            // An unknown introducer ends the walk; the images counted so far are returned.
            break;
        }
    }
    return images;
}

namespace {

std::wstring Utf8Message(const char* text) { return S_U82W(text != nullptr ? text : "unknown error"); }

// Steps through the animation on a clock of our own, one frame delay at a time.
void CollectFrames(GdkPixbufAnimation* anim, int count, SAnimFrames& out)
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal now{0, 0};
    GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(anim, &now);
    for (int i = 0; i < count; ++i) {
        const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
        // A frame that cannot become an SBitmap ends the collection.
        SAutoRefPtr<SBitmap> image = AdoptRef(SBitmap::FromPixbuf(gdk_pixbuf_animation_iter_get_pixbuf(iter)));
        if (!image)
            break;
        out.images.push_back(image);
        // A negative delay is stored as 0.
        out.delays.push_back(delay > 0 ? static_cast<UINT>(delay) : 0);
        if (delay < 0) // the animation stops here
            break;
        // Delays are in milliseconds; the clock counts microseconds.
        g_time_val_add(&now, static_cast<glong>(delay) * 1000);
        gdk_pixbuf_animation_iter_advance(iter, &now);
    }
    g_object_unref(iter);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

} // namespace

std::wstring DecodeAnimation(const std::string& data, SAnimFrames& out)
{
    // Reset first so that stale frames from an earlier call never remain.
    out = SAnimFrames{};
    if (data.empty())
        return L"no data";
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GError* error = nullptr;
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(data.data()), data.size(), &error);
    // The loader is closed even after a failed write. The error slot is passed only when the write
    // succeeded, so a first error is not overwritten.
    ok = gdk_pixbuf_loader_close(loader, ok ? &error : nullptr) && ok;
    std::wstring failure;
    // The animation belongs to the loader, so it is used only before the loader is released below.
    GdkPixbufAnimation* anim = ok ? gdk_pixbuf_loader_get_animation(loader) : nullptr;
    if (anim == nullptr) {
        failure = error != nullptr ? Utf8Message(error->message) : L"not a picture";
    } else if (gdk_pixbuf_animation_is_static_image(anim)) {
        CollectFrames(anim, 1, out);
    } else {
        // gdk-pixbuf loops the frames without saying how many there are.
        const int count = CountGifImages(data);
        // A count of 0, or -1 for data that is not a GIF, counts as a failure.
        if (count > 0)
            CollectFrames(anim, count, out);
        else
            failure = L"an animation other than GIF";
    }
    if (error != nullptr)
        g_error_free(error);
    g_object_unref(loader);
    // A picture that decoded but yielded no frames also fails.
    if (failure.empty() && out.images.empty())
        failure = L"no frame could be decoded";
    // Drops frames collected before a failure.
    if (!failure.empty())
        out = SAnimFrames{};
    return failure;
}

} // namespace SOUI
