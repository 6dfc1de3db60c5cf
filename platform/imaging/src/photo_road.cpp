#include "photo_road.h"

#include <algorithm>
#include <utility>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "alpha_rule.h"
#include "exif.h"
#include "jpeg_planes.h"
#include "orientation.h"
#include "png_rows_writer.h"
#include "progress_relay.h"
#include "thread_budget.h"

namespace imaging {
namespace {

// The EXIF orientation the conversion applies: none unless it turns the picture.
int Turn(const PhotoSource& source) { return source.upright ? source.orientation : 1; }

// Whether the EXIF orientation swaps the stored sides.
bool ExifSwapsSides(int orientation) { return SidesSwap(FromExif(orientation).quarterTurns); }

// The stored size a shown size needs, and the smallest decoder's scale that
// still reaches it: `exact` when that scale gives the size itself.
int StoredTarget(const PhotoSource& source, unsigned shownWidth, unsigned shownHeight, unsigned& width,
                 unsigned& height, bool& exact)
{
    width = shownWidth;
    height = shownHeight;
    if (ExifSwapsSides(Turn(source)))
        std::swap(width, height);
    const int scale = PhotoScale(source, width, height);
    exact = ScaledSide(source.width, scale) == width && ScaledSide(source.height, scale) == height;
    return scale;
}

// A size the decoder's scale does not give is reduced with libvips'
// Lanczos-3, as MagickCore reduces an opaque picture; it enlarges with
// another filter, and reduces a transparent one with another too.
bool Reducible(const PhotoSource& source, unsigned width, unsigned height)
{
    return width <= source.width && height <= source.height && source.channels != 2 && source.channels != 4;
}

// The shown size of the output.
void ShownTarget(const PhotoSource& source, unsigned& width, unsigned& height)
{
    width = source.targetWidth ? source.targetWidth : ExifSwapsSides(Turn(source)) ? source.height : source.width;
    height = source.targetHeight ? source.targetHeight : ExifSwapsSides(Turn(source)) ? source.width : source.height;
}

// Rows laid on white as they become final (JPEG holds no transparency).
class WhiteRows {
public:
    explicit WhiteRows(PhotoPixels& pixels) : m_pixels(pixels) {}
    void Lay(unsigned done)
    {
        const int n = m_pixels.channels;
        if ((n == 2 || n == 4) && done > m_laid)
            ApplyAlphaRule(m_pixels.samples.data() + size_t(m_laid) * m_pixels.width * n,
                           size_t(done - m_laid) * m_pixels.width, n, Alpha::None);
        m_laid = std::max(m_laid, done);
    }

private:
    PhotoPixels& m_pixels;
    unsigned m_laid = 0;
};

// A decode on the conversion's thread: progress and cancellation through the relay.
class RelayFeed final : public RowFeed {
public:
    RelayFeed(ProgressRelay& relay, PhotoPixels& pixels) : m_relay(relay), m_white(pixels) {}
    bool Rows(unsigned done, unsigned total) override
    {
        m_white.Lay(done);
        if (done < m_next && done < total)
            return true;
        m_next = done + 256;
        m_relay.Report(kLoadTag, int(done), int(total));
        return !m_relay.Cancelled();
    }

private:
    ProgressRelay& m_relay;
    WhiteRows m_white;
    unsigned m_next = 0;
};

// A decode on a thread of its own while the encoder takes its rows: the
// encoder waits for rows and reports the progress; a stop (cancelled, or
// the encoder failed) ends the decode at its next row.
class SharedFeed final : public RowFeed {
public:
    explicit SharedFeed(PhotoPixels& pixels) : m_white(pixels) {}
    bool Rows(unsigned done, unsigned) override
    {
        m_white.Lay(done);
        std::lock_guard lock(m_lock);
        m_ready = std::max(m_ready, done);
        m_changed.notify_all();
        return !m_stop;
    }
    // The decoder's end, with how it went.
    void End(Error error)
    {
        std::lock_guard lock(m_lock);
        m_ended = true;
        m_error = std::move(error);
        m_changed.notify_all();
    }
    void Stop()
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    // The last rows wait for the decoder's end too: a file that turns out
    // damaged at its end is not written.
    bool Await(unsigned rows, unsigned total)
    {
        std::unique_lock lock(m_lock);
        if (rows >= total) {
            m_changed.wait(lock, [&] { return m_ended; });
            return !m_error && m_ready >= rows;
        }
        m_changed.wait(lock, [&] { return m_ready >= rows || m_ended; });
        return m_ready >= rows;
    }
    Error Result()
    {
        std::lock_guard lock(m_lock);
        return m_error;
    }

private:
    WhiteRows m_white; // the decoder's thread only
    std::mutex m_lock;
    std::condition_variable m_changed;
    unsigned m_ready = 0;
    bool m_ended = false, m_stop = false;
    Error m_error;
};

RgbPlanes PlanesOf(const PhotoPixels& pixels, int turn)
{
    RgbPlanes planes;
    for (int c = 0; c < 3; ++c) {
        planes.plane[c] = pixels.samples.data() + (pixels.channels >= 3 ? c : 0);
        planes.stride[c] = int(pixels.width) * pixels.channels;
    }
    planes.pixelStep = pixels.channels;
    planes.quarterTurns = FromExif(turn).quarterTurns;
    planes.width = int(ExifSwapsSides(turn) ? pixels.height : pixels.width);
    planes.height = int(ExifSwapsSides(turn) ? pixels.width : pixels.height);
    return planes;
}

} // namespace

bool PhotoMakesSize(const PhotoSource& source, unsigned width, unsigned height)
{
    unsigned w, h;
    bool exact;
    StoredTarget(source, width, height, w, h, exact);
    return exact || Reducible(source, w, h);
}

namespace {

// The pixels turned by `quarterTurns` anticlockwise quarter turns, as a new picture.
PhotoPixels Turned(const PhotoPixels& in, int quarterTurns)
{
    PhotoPixels out;
    out.channels = in.channels;
    out.width = SidesSwap(quarterTurns) ? in.height : in.width;
    out.height = SidesSwap(quarterTurns) ? in.width : in.height;
    out.samples.resize(in.samples.size());
    TurnPixels(in.samples.data(), in.width, in.height, in.channels, quarterTurns, out.samples.data());
    return out;
}

// The decoder on a thread of its own, feeding `feed`. However the writer
// ends, a thrown exception included, the decoder is told to stop and is
// joined when this goes; an exception in the decoder ends its feed.
// The decoder's core goes back to the budget as soon as it is done, so
// that the encoder, still at work, can take it.
class DecoderThread {
public:
    DecoderThread(SharedFeed& feed, ExtraThreads& core, std::function<Error()> decode)
        : m_feed(feed), m_thread([&feed, &core, decode = std::move(decode)] {
              Error error;
              try {
                  error = decode();
              } catch (const std::bad_alloc&) {
                  error = Error(ErrorCode::TooLarge, "cannot be decoded: out of memory");
              }
              core.GiveBack();
              feed.End(std::move(error));
          })
    {
    }
    DecoderThread(const DecoderThread&) = delete;
    DecoderThread& operator=(const DecoderThread&) = delete;
    ~DecoderThread()
    {
        m_feed.Stop();
        m_thread.join();
    }

private:
    SharedFeed& m_feed;
    std::thread m_thread;
};

// Writes the decoded pixels: `write(pixels, awaitRows)` gets them upright,
// with `awaitRows` set while they are still being decoded.
using PixelWriter = std::function<Error(const PhotoPixels& pixels, const std::function<bool(unsigned)>& awaitRows)>;

RoadResult WriteDecoded(const PhotoSource& source, const PhotoWriteSettings& settings, ProgressRelay& relay,
                        bool turnsItself, const PixelWriter& write)
{
    unsigned shownWidth, shownHeight, width, height;
    ShownTarget(source, shownWidth, shownHeight);
    bool exact;
    const int scale = StoredTarget(source, shownWidth, shownHeight, width, height, exact);
    if (!exact && !Reducible(source, width, height))
        return RoadResult::PassOn("it does not make this size of this file");
    if (!exact && !settings.reduce)
        return RoadResult::PassOn("no resampler is at hand");
    PhotoPixels pixels;
    if (Error error = PreparePixels(source, scale, pixels))
        return error;
    const int turn = Turn(source);
    // An upright picture is encoded while it decodes, on a core the other
    // conversions leave idle; a turned one needs every row first.
    ExtraThreads extra(ProcessThreads(), turn == 1 && exact ? 1 : 0);
    if (extra.Count() == 1) {
        SharedFeed feed(pixels);
        Error error;
        {
            const DecoderThread decoder(feed, extra, [&] { return DecodePhoto(source, scale, feed, pixels); });
            error = write(pixels, [&](unsigned rows) {
                const bool there = feed.Await(rows, pixels.height);
                relay.Report(kLoadTag, int(rows), int(pixels.height));
                return there;
            });
        }
        const Error decoded = feed.Result();
        // Nothing was written: the file is read again by MagickCore.
        if (decoded && decoded.Code() != ErrorCode::Cancelled)
            return RoadResult::PassOn("the decoder complains: " + decoded.Reason());
        return error;
    }
    RelayFeed feed(relay, pixels);
    if (Error error = DecodePhoto(source, scale, feed, pixels)) {
        if (error.Code() == ErrorCode::Cancelled)
            return error;
        return RoadResult::PassOn("the decoder complains: " + error.Reason());
    }
    relay.Report(kLoadTag, 1, 1);
    if (!exact) {
        relay.Report(kResizeTag, 0, 2);
        PhotoPixels reduced;
        reduced.width = width;
        reduced.height = height;
        reduced.channels = pixels.channels;
        if (Error error = settings.reduce(pixels.samples.data(), pixels.width, pixels.height, pixels.channels, width,
                                          height, reduced.samples)) {
            if (error.Code() != ErrorCode::Unsupported)
                return error;
            // No resampler here: MagickCore resizes.
            return RoadResult::PassOn("the resampler declines: " + error.Reason());
        }
        pixels = std::move(reduced);
        relay.Report(kResizeTag, 1, 2);
        if (relay.Cancelled())
            return Error::Cancelled("while it was resized");
        relay.Report(kResizeTag, 2, 2);
    }
    const Orientation orientation = FromExif(turn);
    if (orientation.mirrored)
        MirrorPixels(pixels.samples.data(), pixels.width, pixels.height, pixels.channels);
    if (turnsItself || orientation.quarterTurns == 0)
        return write(pixels, nullptr);
    return write(Turned(pixels, orientation.quarterTurns), nullptr);
}

std::string UprightExif(const PhotoSource& source, const std::string& exif)
{
    std::string written = exif;
    if (Turn(source) != 1 && !written.empty() && !ResetExifOrientation(written))
        written.clear();
    return written;
}

} // namespace

RoadResult WritePhoto(const PhotoSource& source, const FormatInfo& output, const std::string& exif,
                      const std::string& icc, const PhotoWriteSettings& settings, ProgressRelay& relay,
                      const std::string& path)
{
    const std::string written = UprightExif(source, exif);
    const double dpi = settings.dpi > 0 ? settings.dpi : source.dpi;
    if (!output.takesPlanes)
        return WriteDecoded(
            source, settings, relay, false,
            [&](const PhotoPixels& pixels, const std::function<bool(unsigned)>& awaitRows) {
                PngRows rows{pixels.samples.data(), pixels.width, pixels.height, pixels.channels, awaitRows};
                return WritePngRows(rows, dpi, written, icc, relay, path, settings.mode);
            });
    JpegLayout layout;
    // Full chroma from quality 90, as MagickCore's writer.
    layout.fullChroma = settings.quality >= 90;
    const int turn = Turn(source);
    return WriteDecoded(
        source, settings, relay, true, [&](const PhotoPixels& pixels, const std::function<bool(unsigned)>& awaitRows) {
            RgbPlanes planes = PlanesOf(pixels, turn);
            if (awaitRows)
                planes.awaitRows = [&](int rows) { return awaitRows(unsigned(rows)); };
            return WriteJpegPlanes(planes, settings.quality, dpi, written, icc, relay, path, settings.mode, layout);
        });
}

} // namespace imaging
