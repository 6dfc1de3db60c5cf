#include "hevc_jpeg.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <libde265/de265.h>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "hevc_avcodec.h"
#include "hevc_decoder.h"
#include "jpeg_planes.h"
#include "orientation.h"
#include "progress_relay.h"

namespace imaging {
namespace {

// A decoded picture's planes, held by the decoder that made them.
struct DecodedPlanes {
    const uint8_t* plane[3] = {};
    std::ptrdiff_t stride[3] = {};
    uint32_t width = 0, height = 0; // of the luma plane
    int bits[3] = {};
    bool is420 = false;
    AvFrame frame;
    HevcContext context;
};

// One row of tiles at the picture's width, 8 bits a sample: copied from the
// tiles, or a single 8-bit picture's own planes in its decoder.
struct TileRow {
    std::unique_ptr<uint8_t[]> owned; // left uninitialised: every sample is written
    const uint8_t* plane[3] = {};
    std::ptrdiff_t stride[3] = {};
    DecodedPlanes decoded;
};

// Decodes the coded picture in `stream` with `threads` threads beside the
// calling one: by libavcodec, the faster on one core, and by libde265
// where libavcodec cannot. `progress` hears what the decoder can tell.
Error DecodePlanes(std::vector<uint8_t>& stream, int threads, DecodedPlanes& out, const HevcProgress& progress)
{
    AvHevcPicture av;
    if (!DecodeHevcAv(stream, threads, HevcCodedPixelLimit(), av, progress)) {
        for (int c = 0; c < 3; ++c) {
            out.plane[c] = av.plane[c];
            out.stride[c] = av.stride[c];
            out.bits[c] = av.bits;
        }
        out.width = uint32_t(av.width);
        out.height = uint32_t(av.height);
        out.is420 = true;
        out.frame = std::move(av.frame);
        return {};
    }
    const de265_image* picture = nullptr;
    if (Error failed = DecodeHevc(stream, threads > 0 ? threads + 1 : 0, false, out.context, picture, progress))
        return Error(ErrorCode::Unreadable, "cannot be decoded: " + failed.Reason());
    for (int c = 0; c < 3; ++c) {
        int stride = 0;
        out.plane[c] = de265_get_image_plane(picture, c, &stride);
        out.stride[c] = stride;
        out.bits[c] = de265_get_bits_per_pixel(picture, c);
    }
    out.width = uint32_t(std::max(0, de265_get_image_width(picture, 0)));
    out.height = uint32_t(std::max(0, de265_get_image_height(picture, 0)));
    out.is420 = de265_get_chroma_format(picture) == de265_chroma_420;
    return {};
}

// The JPEG sample (full range, 8 bits) of each decoded sample of a plane,
// as ITU-T H.273 reads a sample of `bits` at full or limited range.
std::vector<uint8_t> SampleTable(int bits, bool chroma, bool fullRange)
{
    std::vector<uint8_t> table(size_t(1) << bits);
    const double unit = double(1 << (bits - 8));
    const double offset = chroma ? (fullRange ? double(1 << (bits - 1)) : 128 * unit) : (fullRange ? 0 : 16 * unit);
    const double span = fullRange ? double((1 << bits) - 1) : (chroma ? 224 : 219) * unit;
    for (size_t v = 0; v < table.size(); ++v) {
        const double sample = (chroma ? 128 : 0) + 255 * (double(v) - offset) / span;
        table[v] = uint8_t(std::clamp(sample + 0.5, 0.0, 255.0));
    }
    return table;
}

// The stored picture, its rows of tiles decoded as they are asked for and
// dropped once no longer wanted.
class StoredPicture {
public:
    StoredPicture(const HevcLayout& layout, const ReadFileBytes& read, int threads, ProgressRelay& relay)
        : m_layout(layout), m_read(read), m_threads(threads), m_relay(relay), m_rows(layout.rows)
    {
        for (int c = 0; c < 3; ++c)
            m_samples[c] = SampleTable(layout.bits, c != 0, layout.fullRange);
    }

    StoredPicture(const StoredPicture&) = delete;
    StoredPicture& operator=(const StoredPicture&) = delete;
    ~StoredPicture()
    {
        if (m_ahead)
            m_ahead->Stop(true);
    }

    // Makes stored rows [first, last) of the Y plane (and the chroma rows
    // with them) readable; tile rows outside them are freed. `step` (1 or
    // -1; 0 for none) is the row of tiles wanted next, which starts
    // decoding on the helper threads meanwhile.
    Error Hold(uint32_t first, uint32_t last, int step)
    {
        const uint32_t top = first / m_layout.tileHeight, bottom = (last - 1) / m_layout.tileHeight;
        for (uint32_t row = 0; row < m_layout.rows && !m_keep; ++row)
            if ((row < top || row > bottom) && m_rows[row])
                m_rows[row].reset();
        for (uint32_t row = top; row <= bottom; ++row) {
            if (m_rows[row])
                continue;
            std::unique_ptr<RowJob> job = m_ahead && m_ahead->row == row ? std::move(m_ahead) : Start(row, true);
            if (Error error = Finish(*job))
                return error;
        }
        const int64_t next = step > 0 ? int64_t(bottom) + 1 : step < 0 ? int64_t(top) - 1 : -1;
        if (next >= 0 && next < int64_t(m_layout.rows) && !m_ahead && !m_rows[size_t(next)] && m_threads > 0)
            m_ahead = Start(uint32_t(next), false);
        return {};
    }

    // Row `y` of plane `c` (chroma rows and columns counted at half size).
    const uint8_t* Row(int c, uint32_t y) const
    {
        const uint32_t rowHeight = c ? m_layout.tileHeight / 2 : m_layout.tileHeight;
        const uint32_t tileRow = m_layout.rows == 1 ? 0 : y / rowHeight;
        const TileRow& row = *m_rows[tileRow];
        return row.plane[c] + std::ptrdiff_t(y - tileRow * rowHeight) * row.stride[c];
    }

    bool AllDecoded() const { return m_decoded == m_layout.tiles.size(); }

    // A single picture's 8-bit samples at full range are read where the
    // decoder left them; everything else is copied through the tables.
    bool ReadInPlace() const { return m_layout.tiles.size() == 1 && m_layout.bits == 8 && m_layout.fullRange; }
    // While on, rows read stay: the JPEG's Huffman tables are made from
    // bands sampled over the whole picture before its bands are written.
    void Keep(bool on) { m_keep = on; }
    bool Keeping() const { return m_keep; }

private:
    // A row of tiles being decoded: by helper threads from its start, and
    // by the calling thread too once it waits for the row.
    struct RowJob {
        uint32_t row = 0;
        std::unique_ptr<TileRow> tiles;
        std::atomic<uint32_t> next{0}, finished{0};
        std::atomic<bool> stop{false};    // no more tiles are taken
        std::atomic<bool> abandon{false}; // and those decoding stop inside
        std::mutex lock;
        Error first;
        std::vector<std::thread> helpers;

        // However the row ends (decoded, failed, dropped by an exception),
        // its helpers are stopped and joined before it goes.
        ~RowJob() { Stop(); }
        void Stop(bool giveUp = false)
        {
            abandon = abandon || giveUp;
            stop = true;
            for (std::thread& helper : helpers)
                helper.join();
            helpers.clear();
        }
    };

    std::unique_ptr<RowJob> Start(uint32_t row, bool withCaller);
    // Decodes what is left of the row on this thread, waits for the
    // helpers and keeps the row.
    Error Finish(RowJob& job);
    // Decodes the job's tiles until none are left; the calling thread
    // reports progress and answers cancellation.
    void Work(RowJob& job, bool caller);
    // With `caller`, a single picture's decode is reported as it goes.
    Error DecodeTile(uint32_t row, uint32_t column, TileRow& into, bool caller);

    const HevcLayout& m_layout;
    const ReadFileBytes& m_read;
    const int m_threads;
    ProgressRelay& m_relay;
    std::vector<uint8_t> m_samples[3]; // each plane's decoded samples as JPEG samples
    std::vector<std::unique_ptr<TileRow>> m_rows;
    // The row wanted next, decoding meanwhile; declared after what its
    // helpers use, so that it goes (and they are joined) first.
    std::unique_ptr<RowJob> m_ahead;
    uint64_t m_decoded = 0;
    bool m_cancelled = false;
    bool m_keep = false;
};

Error StoredPicture::DecodeTile(uint32_t row, uint32_t column, TileRow& into, bool caller)
{
    const HevcTile& tile = m_layout.tiles[size_t(row) * m_layout.columns + column];
    const std::vector<uint8_t>& config = m_layout.configs[tile.config];
    const uint64_t bytes = m_layout.CodedBytes(tile);
    if (bytes > (uint64_t(1) << 31))
        return Damaged("a tile's coded data is larger than a picture's can be");
    // Whatever thread decodes it, a tile is coded no larger than its own
    // size in whole coding blocks.
    const HevcCodedBudget budget(InCodingBlocks(m_layout.tileWidth) * InCodingBlocks(m_layout.tileHeight));
    std::vector<uint8_t> stream(static_cast<size_t>(bytes));
    std::copy(config.begin(), config.end(), stream.begin());
    size_t at = config.size();
    for (const HevcExtent& extent : tile.extents) {
        if (Error error = m_read(extent.offset, size_t(extent.length), stream.data() + at))
            return error;
        at += size_t(extent.length);
    }
    const bool single = m_layout.tiles.size() == 1;
    // A grid's progress is its tiles; a single picture's what its decoder
    // tells, in steps of a hundredth at most.
    int told = 0;
    const HevcProgress progress = [&](long long done, long long total) {
        const int step = total > 0 ? int(done * 100 / total) : 0;
        if (step > told) {
            told = step;
            m_relay.Report(kLoadTag, done, total);
        }
    };
    DecodedPlanes picture;
    if (Error error =
            DecodePlanes(stream, single ? m_threads : 0, picture, single && caller ? progress : HevcProgress()))
        return error;
    const uint32_t x = column * m_layout.tileWidth, y = row * m_layout.tileHeight;
    const uint32_t width = std::min(m_layout.tileWidth, m_layout.width - x);
    const uint32_t height = std::min(m_layout.tileHeight, m_layout.height - y);
    if (!picture.is420 || picture.width < width || picture.height < height)
        return Damaged("a tile holds fewer pixels than the file says");
    for (int c = 0; c < 3; ++c)
        if (picture.bits[c] != m_layout.bits)
            return Damaged("a tile's depth differs from its description");
    if (ReadInPlace()) {
        for (int c = 0; c < 3; ++c) {
            into.plane[c] = picture.plane[c];
            into.stride[c] = picture.stride[c];
        }
        into.decoded = std::move(picture);
        return {};
    }
    for (int c = 0; c < 3; ++c) {
        const uint8_t* source = picture.plane[c];
        const std::ptrdiff_t stride = picture.stride[c];
        const uint32_t left = c ? x / 2 : x, columns = c ? (width + 1) / 2 : width,
                       rows = c ? (height + 1) / 2 : height;
        auto* target = const_cast<uint8_t*>(into.plane[c]) + left;
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* from = source + std::ptrdiff_t(r) * stride;
            uint8_t* to = target + std::ptrdiff_t(r) * into.stride[c];
            const uint8_t* samples = m_samples[c].data();
            if (m_layout.bits == 8 && m_layout.fullRange) {
                std::memcpy(to, from, columns);
            } else if (m_layout.bits == 8) {
                for (uint32_t i = 0; i < columns; ++i)
                    to[i] = samples[from[i]];
            } else {
                const auto* wide = reinterpret_cast<const uint16_t*>(from);
                const uint16_t mask = uint16_t((1u << m_layout.bits) - 1);
                for (uint32_t i = 0; i < columns; ++i)
                    to[i] = samples[wide[i] & mask];
            }
        }
    }
    return {};
}

std::unique_ptr<StoredPicture::RowJob> StoredPicture::Start(uint32_t row, bool withCaller)
{
    auto job = std::make_unique<RowJob>();
    job->row = row;
    job->tiles = std::make_unique<TileRow>();
    TileRow& tiles = *job->tiles;
    const bool single = m_layout.tiles.size() == 1;
    if (!ReadInPlace()) {
        const uint32_t height = std::min(m_layout.tileHeight, m_layout.height - row * m_layout.tileHeight);
        const size_t lumaStride = m_layout.width, chromaStride = (size_t(m_layout.width) + 1) / 2;
        const size_t chromaRows = (size_t(height) + 1) / 2;
        // Below the allocator's direct-mapping threshold (magick_env), a row
        // reuses the memory of the rows and pictures before it on this
        // thread's arena instead of faulting in fresh pages.
        tiles.owned.reset(new uint8_t[lumaStride * height + 2 * chromaStride * chromaRows]);
        uint8_t* base = tiles.owned.get();
        tiles.plane[0] = base;
        tiles.plane[1] = base + lumaStride * height;
        tiles.plane[2] = base + lumaStride * height + chromaStride * chromaRows;
        tiles.stride[0] = std::ptrdiff_t(lumaStride);
        tiles.stride[1] = tiles.stride[2] = std::ptrdiff_t(chromaStride);
    }
    // The tiles of the row side by side on the threads at hand.
    const int wanted = single ? 0 : std::min<int>(m_threads, int(m_layout.columns) - (withCaller ? 1 : 0));
    try {
        for (int i = 0; i < wanted; ++i)
            job->helpers.emplace_back([this, &job = *job] { Work(job, false); });
    } catch (const std::system_error&) {
        // No thread to be had: the ones started and the caller decode the row.
    }
    return job;
}

void StoredPicture::Work(RowJob& job, bool caller)
{
    // A tile libde265 decodes stops inside when the row is given up.
    const HevcDecodeStop stop([&] {
        if (caller && m_relay.Cancelled())
            m_cancelled = job.stop = job.abandon = true;
        return job.abandon.load();
    });
    for (uint32_t column; !job.stop && (column = job.next++) < m_layout.columns;) {
        Error error;
        try {
            error = DecodeTile(job.row, column, *job.tiles, caller);
        } catch (const std::bad_alloc&) {
            // Also on a helper thread, where an exception would end the process.
            error = Error(ErrorCode::TooLarge, "cannot be decoded: out of memory");
        }
        if (error) {
            std::lock_guard<std::mutex> hold(job.lock);
            if (!job.first)
                job.first = std::move(error);
            job.stop = job.abandon = true;
        }
        ++job.finished;
        if (caller) {
            m_relay.Report(kLoadTag, int64_t(m_decoded + job.finished), int64_t(m_layout.tiles.size()));
            if (m_relay.Cancelled())
                m_cancelled = job.stop = job.abandon = true;
        }
    }
}

Error StoredPicture::Finish(RowJob& job)
{
    Work(job, true);
    job.Stop();
    if (m_cancelled)
        return Error::Cancelled();
    if (job.first)
        return job.first;
    m_decoded += m_layout.columns;
    m_relay.Report(kLoadTag, int64_t(m_decoded), int64_t(m_layout.tiles.size()));
    m_rows[job.row] = std::move(job.tiles);
    return {};
}

// Upright bands of 16 rows read from the stored picture: where the
// upright pixel (x, y) lies in the stored one, for each quarter turn
// anticlockwise.
class UprightBands {
public:
    UprightBands(StoredPicture& stored, const HevcLayout& layout, ProgressRelay& relay)
        : m_stored(stored), m_relay(relay), m_turns(layout.quarterTurns), m_w(layout.width), m_h(layout.height)
    {
    }
    uint32_t Width() const { return SidesSwap(m_turns) ? m_h : m_w; }
    uint32_t Height() const { return SidesSwap(m_turns) ? m_w : m_h; }

    Error Fill(int top, unsigned char* const* y, unsigned char* const* cb, unsigned char* const* cr)
    {
        const uint32_t count = std::min<uint32_t>(16, Height() - uint32_t(top));
        // The stored rows the band is read from.
        uint32_t first = 0, last = m_h;
        if (m_turns == 0)
            first = uint32_t(top), last = uint32_t(top) + count;
        else if (m_turns == 2)
            first = m_h - uint32_t(top) - count, last = m_h - uint32_t(top);
        // The picture is read in the order of the stored rows or against it.
        const int step = m_turns == 0 ? 1 : m_turns == 2 ? -1 : 0;
        if (Error error = m_stored.Hold(first, last, step))
            return error;
        // Once every tile is decoded, what is left is writing: the rows
        // written so far are the saving's progress (not the bands sampled
        // for the tables before).
        if (m_stored.AllDecoded() && !m_stored.Keeping())
            m_relay.Report(kSaveTag, top, Height());
        FillPlane(0, uint32_t(top), count, Width(), y);
        const uint32_t chromaTop = uint32_t(top) / 2, chromaCount = (count + 1) / 2;
        // A side of odd length turned end for end puts each upright pixel
        // pair across two stored chroma samples.
        const bool pairsSplit =
            (m_turns == 1 && m_w % 2) || (m_turns == 3 && m_h % 2) || (m_turns == 2 && (m_w % 2 || m_h % 2));
        for (int c = 1; c < 3; ++c) {
            unsigned char* const* out = c == 1 ? cb : cr;
            if (pairsSplit)
                FillChromaAcross(c, chromaTop, chromaCount, (Width() + 1) / 2, out);
            else
                FillPlane(c, chromaTop, chromaCount, (Width() + 1) / 2, out);
        }
        return {};
    }

private:
    // Upright rows [top, top + count) of plane `c`, `width` samples each,
    // read where StoredPoint puts them, a stored row at a time. A chroma
    // sample is the stored one where its upright pair's first pixel lies.
    void FillPlane(int c, uint32_t top, uint32_t count, uint32_t width, unsigned char* const* out) const
    {
        switch (m_turns) {
        case 0:
            for (uint32_t i = 0; i < count; ++i)
                std::memcpy(out[i], m_stored.Row(c, top + i), width);
            break;
        case 2:
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* from = m_stored.Row(c, Mirror(c, top + i, m_h));
                for (uint32_t x = 0; x < width; ++x)
                    out[i][x] = from[Mirror(c, x, m_w)];
            }
            break;
        case 1: // upright (x, y) is stored (w - 1 - y, x)
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* from = m_stored.Row(c, x);
                for (uint32_t i = 0; i < count; ++i)
                    out[i][x] = from[Mirror(c, top + i, m_w)];
            }
            break;
        default: // 3: upright (x, y) is stored (y, h - 1 - x)
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* from = m_stored.Row(c, Mirror(c, x, m_h)) + top;
                for (uint32_t i = 0; i < count; ++i)
                    out[i][x] = from[i];
            }
            break;
        }
    }

    // As FillPlane, each chroma sample the mean of the stored ones under
    // its upright 2 x 2 pixels (as a JPEG encoder subsampling the upright
    // picture would take them).
    void FillChromaAcross(int c, uint32_t top, uint32_t count, uint32_t width, unsigned char* const* out) const
    {
        const uint32_t uw = Width(), uh = Height();
        for (uint32_t i = 0; i < count; ++i)
            for (uint32_t x = 0; x < width; ++x) {
                unsigned sum = 0;
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx) {
                        const uint32_t ux = std::min(2 * x + dx, uw - 1), uy = std::min(2 * (top + i) + dy, uh - 1);
                        int64_t sx = 0, sy = 0;
                        StoredPoint(m_turns, m_w, m_h, ux, uy, sx, sy);
                        sum += m_stored.Row(c, uint32_t(sy / 2))[sx / 2];
                    }
                out[i][x] = uint8_t((sum + 2) / 4);
            }
    }

    // The stored index of upright index `i` counted from the far end of a
    // side of `side` pixels; for chroma, through the pixel pair's first pixel.
    static uint32_t Mirror(int c, uint32_t i, uint32_t side) { return c ? (side - 1 - 2 * i) / 2 : side - 1 - i; }

    StoredPicture& m_stored;
    ProgressRelay& m_relay;
    const int m_turns;
    const uint32_t m_w, m_h;
};

} // namespace

Error WriteHevcJpeg(const HevcLayout& layout, uint64_t fileSize, const ReadFileBytes& read, int threads,
                    const JpegTarget& target, ProgressRelay& relay)
{
    if (Error damaged = CheckHevcLayout(layout, fileSize))
        return damaged;
    StoredPicture stored(layout, read, threads, relay);
    UprightBands bands(stored, layout, relay);
    const YccBandFill fill = [&](int top, unsigned char* const* y, unsigned char* const* cb, unsigned char* const* cr) {
        return bands.Fill(top, y, cb, cr);
    };
    stored.Keep(true);
    Error error = WriteJpegYcc(int(bands.Width()), int(bands.Height()), fill, target.quality, target.dpi, target.exif,
                               target.icc, relay, target.path, target.mode, [&] { stored.Keep(false); });
    if (!error)
        relay.Report(kSaveTag, 1, 1);
    return error;
}

} // namespace imaging
