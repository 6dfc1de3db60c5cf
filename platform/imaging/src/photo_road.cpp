#include "photo_road.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>
#include <string_view>
#include <thread>
#include <utility>

#include "alpha_rule.h"
#include "exif.h"
#include "jpeg_planes.h"
#include "orientation.h"
#include "png_idat.h"
#include "png_rows_writer.h"
#include "progress_relay.h"
#include "row_window.h"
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

// Rows made final as the decoder hands them on: mirrored when the
// picture streams (its turn is made a row at a time), laid on white when
// the output holds no transparency (JPEG).
class RowFinish {
public:
    RowFinish(const RowShape& shape, bool mirror, Alpha keeps)
        : m_shape(shape), m_mirror(mirror), m_lay((shape.channels == 2 || shape.channels == 4) && keeps != Alpha::Full),
          m_keeps(keeps)
    {
    }
    // Rows `from` to `to`, each where `row` says.
    template <class RowAt>
    void operator()(unsigned from, unsigned to, const RowAt& row) const
    {
        for (unsigned y = from; (m_mirror || m_lay) && y < to; ++y) {
            uint8_t* samples = row(y);
            if (m_mirror)
                MirrorPixels(samples, m_shape.width, 1, m_shape.channels);
            if (m_lay)
                ApplyAlphaRule(samples, m_shape.width, m_shape.channels, m_keeps);
        }
    }

private:
    const RowShape m_shape;
    const bool m_mirror, m_lay;
    const Alpha m_keeps;
};

// A decode on the conversion's thread: progress and cancellation through the relay.
class RelayFeed final : public PixelsFeed {
public:
    RelayFeed(ProgressRelay& relay, PhotoPixels& pixels) : PixelsFeed(pixels), m_relay(relay) {}
    bool Rows(unsigned done, unsigned total) override
    {
        m_finish(m_finished, done, [this](unsigned y) { return Row(y); });
        m_finished = std::max(m_finished, done);
        if (done < m_next && done < total)
            return true;
        m_next = done + 256;
        m_relay.Report(kLoadTag, int(done), int(total));
        return !m_relay.Cancelled();
    }

private:
    ProgressRelay& m_relay;
    const RowFinish m_finish{m_pixels, false, Alpha::None};
    unsigned m_finished = 0;
    unsigned m_next = 0;
};

// A decode or a drawing on a thread of its own, into a window the writer
// reads: the writer waits for rows and reports the progress; a stop
// (cancelled, or the writer failed) ends the decode at its next row.
class WindowFeed final : public RowFeed {
public:
    WindowFeed(RowWindow& window, const RowFinish& finish) : m_window(window), m_finish(finish) {}
    uint8_t* Row(unsigned y) override { return m_window.Slot(y); }
    unsigned Following(unsigned y) override { return m_window.Following(y); }
    bool Room(unsigned end) override { return m_window.Room(end); }
    bool Rows(unsigned done, unsigned) override
    {
        // Rows the writer passed over are left as they are: their room may
        // hold rows made since.
        const unsigned from = std::max(m_finished, m_window.Wanted());
        m_finish(from, done, [this](unsigned y) { return m_window.Slot(y); });
        m_finished = std::max(m_finished, done);
        return m_window.Made(done);
    }
    unsigned Wanted() override { return m_window.Wanted(); }
    // A new pass starts from the top.
    void Restart() { m_finished = 0; }

private:
    RowWindow& m_window;
    const RowFinish m_finish;
    unsigned m_finished = 0;
};

// The window as the writer reads it, with the progress of the decode: the
// first pass is the load, a second one (the file's rows after the sample's)
// is the save's alone.
class LoadReport final : public RowSource {
public:
    LoadReport(RowWindow& window, ProgressRelay& relay, unsigned height)
        : m_window(window), m_relay(relay), m_height(height)
    {
    }
    bool Await(unsigned end) override
    {
        const bool there = m_window.Await(end);
        if (m_first)
            m_relay.Report(kLoadTag, int(std::min(end, m_height)), int(m_height));
        return there;
    }
    const uint8_t* Row(unsigned y) const override { return m_window.Row(y); }
    void Release(unsigned end) override { m_window.Release(end); }
    unsigned Held() const override { return m_window.Held(); }
    void Rewind() override
    {
        if (m_first)
            m_relay.Report(kLoadTag, int(m_height), int(m_height));
        m_first = false;
        m_window.Rewind();
    }

private:
    RowWindow& m_window;
    ProgressRelay& m_relay;
    const unsigned m_height;
    bool m_first = true;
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

// The decoder (or the drawing) on a thread of its own, making the rows of
// `window` once for each pass the writer asks for. However the writer
// ends, a thrown exception included, the maker is told to stop and is
// joined when this goes; an exception in the maker ends its pass. The
// maker's core goes back to the budget as soon as its last pass is done,
// so that the encoder, still at work, can take it.
class MakerThread {
public:
    MakerThread(RowWindow& window, ExtraThreads& core, std::function<Error()> make)
        : m_window(window), m_thread([&window, &core, make = std::move(make)] {
              while (window.StartPass()) {
                  Error error;
                  try {
                      error = make();
                  } catch (const std::bad_alloc&) {
                      error = Error(ErrorCode::TooLarge, "cannot be decoded: out of memory");
                  }
                  if (window.LastPass())
                      core.GiveBack();
                  if (!window.EndPass(std::move(error)))
                      break;
              }
              core.GiveBack();
          })
    {
    }
    MakerThread(const MakerThread&) = delete;
    MakerThread& operator=(const MakerThread&) = delete;
    ~MakerThread()
    {
        m_window.Stop();
        m_thread.join();
    }

private:
    RowWindow& m_window;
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
        RowWindow window(pixels.samples.data(), pixels.RowBytes(), pixels.height, pixels.height, 1, false);
        WindowFeed feed(window, RowFinish(pixels, false, Alpha::None));
        Error error;
        {
            const MakerThread decoder(window, extra, [&] { return DecodePhoto(source, scale, feed); });
            error = write(pixels, [&](unsigned rows) {
                const bool there = window.Await(rows);
                relay.Report(kLoadTag, int(rows), int(pixels.height));
                return there;
            });
        }
        const Error decoded = window.Result();
        // Nothing was written: the file is read again by MagickCore.
        if (decoded && decoded.Code() != ErrorCode::Cancelled)
            return RoadResult::PassOn("the decoder complains: " + decoded.Reason());
        return error;
    }
    RelayFeed feed(relay, pixels);
    if (Error error = DecodePhoto(source, scale, feed)) {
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

std::atomic<uint64_t> g_streamedAbove{kStreamedAbove};

bool WritesPng(const FormatInfo& output) { return std::string_view(output.name) == "PNG"; }

// The rows a drawing or a decoder makes when the picture streams: full size.
RowShape StreamedShape(const PhotoSource& source) { return DecodedShape(source, 8); }

// The window's rows: what the writer reads at once, and what the maker
// makes ahead while the writer reads (a drawing's band, or some 2 MB of
// decoded rows), twice over.
unsigned StreamedRows(const PhotoSource& source, const FormatInfo& output)
{
    const RowShape shape = StreamedShape(source);
    const size_t rowBytes = std::max<size_t>(shape.RowBytes(), 1);
    constexpr unsigned kJpegBand = 16;
    const unsigned writer = output.takesPlanes ? 2 * kJpegBand : PngWindowRows(rowBytes);
    const unsigned maker = source.kind == PhotoSource::Kind::Drawing
                               ? DrawnBandRows(shape.width, shape.height)
                               : unsigned(std::clamp<size_t>((2 << 20) / rowBytes, 16, shape.height));
    return unsigned(std::min<uint64_t>(uint64_t(writer) + 2 * maker, shape.height));
}

// Writes the rows of a picture that streams: its decoder or drawing makes
// them on a thread of its own into a window that `write` reads (taking
// turns with it when the budget has no core to spare).
RoadResult WriteStreamed(const PhotoSource& source, const FormatInfo& output, ProgressRelay& relay,
                         const std::function<Error(RowSource& rows, const RowShape& shape)>& write)
{
    const RowShape shape = StreamedShape(source);
    const unsigned capacity = StreamedRows(source, output);
    PixelBuffer rows;
    try {
        rows.resize(size_t(capacity) * shape.RowBytes());
    } catch (const std::bad_alloc&) {
        return Error(ErrorCode::TooLarge, "is too large for the memory available");
    }
    ExtraThreads extra(ProcessThreads(), 1);
    RowWindow window(rows.data(), shape.RowBytes(), shape.height, capacity, output.takesPlanes ? JpegRowPasses() : 1,
                     extra.Count() == 0);
    WindowFeed feed(window, RowFinish(shape, FromExif(Turn(source)).mirrored, output.alpha));
    LoadReport load(window, relay, shape.height);
    Error error;
    {
        const MakerThread maker(window, extra, [&] {
            feed.Restart();
            return DecodePhoto(source, 8, feed);
        });
        error = write(load, shape);
    }
    const Error made = window.Result();
    if (made && made.Code() != ErrorCode::Cancelled) {
        // A drawing fails as it would whole; a damaged file, of which
        // nothing was written, is read again by MagickCore.
        if (source.kind == PhotoSource::Kind::Drawing)
            return made;
        return RoadResult::PassOn("the decoder complains: " + made.Reason());
    }
    return error;
}

} // namespace

void SetStreamedAbove(uint64_t bytes) { g_streamedAbove = bytes; }

bool PhotoRoadStreams(const PhotoSource& source, const FormatInfo& output)
{
    if ((!output.takesPlanes && !WritesPng(output)) || source.targetWidth || !DecodesInWindow(source) ||
        FromExif(Turn(source)).quarterTurns != 0)
        return false;
    const RowShape shape = StreamedShape(source);
    return uint64_t(shape.RowBytes()) * shape.height > g_streamedAbove;
}

uint64_t PhotoRoadBytes(const PhotoSource& source, const FormatInfo& output, bool streamed)
{
    // The tables are made at full chroma from quality 90 up: the larger sample.
    const JpegLayout layout{true};
    if (streamed) {
        const RowShape shape = StreamedShape(source);
        const uint64_t rowBytes = shape.RowBytes();
        uint64_t maker = 0;
        switch (source.kind) {
        case PhotoSource::Kind::Jpeg:
            // libjpeg's rows for its upsampling and a row of blocks.
            maker = 64 * rowBytes;
            break;
        case PhotoSource::Kind::Png:
            // The inflated piece, the inflater's state and its window.
            maker = (1 << 20) + rowBytes;
            break;
        case PhotoSource::Kind::Drawing:
            // librsvg's groups and filters draw on surfaces of the band's size.
            maker = 2 * uint64_t(DrawnBandRows(shape.width, shape.height)) * rowBytes;
            break;
        case PhotoSource::Kind::Webp:
            break;
        }
        const uint64_t writer =
            output.takesPlanes ? JpegWriterBytes(shape.width, shape.height, layout) : PngWriterBytes(rowBytes);
        return uint64_t(StreamedRows(source, output)) * rowBytes + maker + writer;
    }
    if (source.kind == PhotoSource::Kind::Drawing)
        // Cairo's surface and MagickCore's image of 16-bit samples.
        return uint64_t(source.width) * source.height * (4 + 8);
    unsigned shownWidth, shownHeight, width, height;
    ShownTarget(source, shownWidth, shownHeight);
    bool exact;
    const RowShape decoded = DecodedShape(source, StoredTarget(source, shownWidth, shownHeight, width, height, exact));
    const uint64_t pixels = decoded.RowBytes() * decoded.height;
    const uint64_t target = uint64_t(width) * height * decoded.channels;
    uint64_t bytes = pixels;
    if (!exact)
        bytes += target; // the reduction's result beside its source
    // A PNG is written from a turned copy.
    if (!output.takesPlanes && FromExif(Turn(source)).quarterTurns != 0)
        bytes += target;
    return bytes + (output.takesPlanes ? JpegWriterBytes(shownWidth, shownHeight, layout)
                                       : PngWriterBytes(size_t(shownWidth) * decoded.channels));
}

Error DrawUnlessStreamable(Picture& picture, ProgressRelay& relay)
{
    if (!picture.photo || picture.photo->kind != PhotoSource::Kind::Drawing)
        return {};
    const PhotoSource& source = *picture.photo;
    if (uint64_t(source.width) * source.height * 4 > g_streamedAbove)
        return {};
    const std::shared_ptr<PhotoSource> drawing = std::move(picture.photo);
    return drawing->drawing->DrawWhole(relay, picture.image);
}

RoadResult WritePhoto(const PhotoSource& source, const FormatInfo& output, const std::string& exif,
                      const std::string& icc, const PhotoWriteSettings& settings, ProgressRelay& relay,
                      const std::string& path)
{
    const std::string written = UprightExif(source, exif);
    const double dpi = settings.dpi > 0 ? settings.dpi : source.dpi;
    const bool streamed = PhotoRoadStreams(source, output);
    if (source.kind == PhotoSource::Kind::Drawing && !streamed)
        return RoadResult::PassOn("a drawing it does not stream is drawn whole");
    if (!output.takesPlanes) {
        if (streamed)
            return WriteStreamed(source, output, relay, [&](RowSource& rows, const RowShape& shape) {
                PngRows png{nullptr, shape.width, shape.height, shape.channels, nullptr, &rows};
                return WritePngRows(png, dpi, written, icc, relay, path, settings.mode);
            });
        return WriteDecoded(
            source, settings, relay, false,
            [&](const PhotoPixels& pixels, const std::function<bool(unsigned)>& awaitRows) {
                PngRows rows{pixels.samples.data(), pixels.width, pixels.height, pixels.channels, awaitRows};
                return WritePngRows(rows, dpi, written, icc, relay, path, settings.mode);
            });
    }
    JpegLayout layout;
    // Full chroma from quality 90, as MagickCore's writer.
    layout.fullChroma = settings.quality >= 90;
    if (streamed)
        return WriteStreamed(source, output, relay, [&](RowSource& rows, const RowShape& shape) {
            return WriteJpegRows(rows, shape.width, shape.height, shape.channels, settings.quality, dpi, written, icc,
                                 relay, path, settings.mode, layout);
        });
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
