#include "png_idat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

#include "deflate_join.h"
#include "png_filter.h"
#include "progress_relay.h"
#include "row_window.h"
#include "thread_budget.h"

namespace imaging {
namespace {

constexpr size_t kBandBytes = size_t(1) << 20;
// libdeflate's level that, on filtered photographs, gives a smaller file
// than zlib's level 7 (MagickCore's) does.
constexpr int kLevel = 5;

struct Band {
    std::vector<uint8_t> stream; // its deflate blocks, the last final only for the last band
    uint32_t adler = 1;          // the Adler-32 of its filtered bytes
    size_t bytes = 0;            // its filtered bytes
    bool done = false;
    Error error;
};

// The bytes Huffman codes alone would need at best: the data's entropy,
// byte by byte. A band of noise is one where matches gain less than that.
size_t HuffmanBound(const std::vector<uint8_t>& data)
{
    std::array<size_t, 256> counts{};
    for (const uint8_t byte : data)
        ++counts[byte];
    double bits = 0;
    for (const size_t count : counts)
        if (count)
            bits += double(count) * std::log2(double(data.size()) / double(count));
    return size_t(bits / 8);
}

// Huffman codes alone, by zlib: a full flush ends a band that others follow.
std::vector<uint8_t> HuffmanOnly(const std::vector<uint8_t>& data, bool last)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 9, Z_HUFFMAN_ONLY) != Z_OK)
        throw std::bad_alloc();
    std::vector<uint8_t> out(deflateBound(&z, uLong(data.size())) + 16);
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    const bool whole = (last ? result == Z_STREAM_END : result == Z_OK && z.avail_out > 0) && z.avail_in == 0;
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    if (!whole)
        out.clear();
    return out;
}

// Filters and deflates bands, one at a time, on the thread that owns it.
class BandCoder {
public:
    BandCoder() : m_compressor(libdeflate_alloc_compressor(kLevel))
    {
        if (!m_compressor)
            throw std::bad_alloc();
    }
    BandCoder(const BandCoder&) = delete;
    BandCoder& operator=(const BandCoder&) = delete;
    ~BandCoder() { libdeflate_free_compressor(m_compressor); }

    // Band of rows [first, end) (and the row above it) as `row` gives them;
    // the last band's stream ends the zlib data.
    template <class RowAt>
    void Code(const PngRowFilter& filter, const RowAt& row, unsigned first, unsigned end, bool last, Band& band)
    {
        const size_t stride = filter.RowBytes() + 1;
        m_filtered.resize(stride * (end - first));
        for (unsigned y = first; y < end; ++y)
            filter.Filter(row(y), y ? row(y - 1) : nullptr, m_filtered.data() + stride * (y - first));
        band.bytes = m_filtered.size();
        band.adler = libdeflate_adler32(1, m_filtered.data(), m_filtered.size());
        // Into a buffer kept for the next band, then copied at its own size.
        m_deflated.resize(std::max(m_deflated.size(), libdeflate_deflate_compress_bound(m_compressor, band.bytes)));
        const size_t size = libdeflate_deflate_compress(m_compressor, m_filtered.data(), band.bytes, m_deflated.data(),
                                                        m_deflated.size());
        band.stream.reserve(size + 8); // room for what joins it to the next band
        band.stream.assign(m_deflated.begin(), m_deflated.begin() + long(size));
        if (band.stream.empty() || (!last && !MakeJoinable(band.stream))) {
            band.error = Error(ErrorCode::CannotWrite, "cannot be written as PNG: its data could not be compressed");
            return;
        }
        if (HuffmanBound(m_filtered) < band.stream.size()) {
            std::vector<uint8_t> huffman = HuffmanOnly(m_filtered, last);
            if (!huffman.empty() && huffman.size() < band.stream.size())
                band.stream = std::move(huffman);
        }
    }

private:
    libdeflate_compressor* m_compressor;
    std::vector<uint8_t> m_filtered, m_deflated;
};

// The bands of one picture, coded by the writer's thread and helpers and
// written in order by the writer's thread.
class BandPipeline {
public:
    explicit BandPipeline(const PngRows& rows)
        : m_cores(ProcessThreads(), 0), m_rows(rows), m_filter(rows.width, rows.height, rows.channels),
          m_bandRows(PngBandRows(m_filter.RowBytes())), m_bands((rows.height + m_bandRows - 1) / m_bandRows),
          m_heldBands(rows.window ? std::max<size_t>(1, (rows.window->Held() - 1) / m_bandRows) : m_bands.size()),
          m_ready(rows.awaitRows || rows.window ? 0 : rows.height)
    {
    }
    BandPipeline(const BandPipeline&) = delete;
    BandPipeline& operator=(const BandPipeline&) = delete;
    ~BandPipeline()
    {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& helper : m_helpers)
            helper.join();
    }

    Error Write(OutputFile& file, ProgressRelay& relay);

private:
    unsigned BandEnd(size_t band) const { return unsigned(std::min<size_t>(m_rows.height, (band + 1) * m_bandRows)); }
    // Under the lock: how many bands may be started and not yet written
    // (their rows, and the one above each, held at once).
    size_t Window() const { return std::min(2 * (m_helpers.size() + 1), m_heldBands); }
    const uint8_t* Row(unsigned y) const
    {
        return m_rows.window ? m_rows.window->Row(y) : m_rows.samples + m_filter.RowBytes() * y;
    }
    bool AwaitRows(unsigned end) { return m_rows.window ? m_rows.window->Await(end) : m_rows.awaitRows(end); }
    // Under the lock: whether band m_next may start now.
    bool Startable() const
    {
        return m_next < m_bands.size() && m_next < m_written + Window() && BandEnd(m_next) <= m_ready;
    }
    void Code(BandCoder& coder, size_t band)
    {
        Band result;
        try {
            coder.Code(
                m_filter, [this](unsigned y) { return Row(y); }, unsigned(band * m_bandRows), BandEnd(band),
                band + 1 == m_bands.size(), result);
        } catch (const std::bad_alloc&) {
            result.error = Error(ErrorCode::TooLarge, "cannot be written as PNG: out of memory");
        }
        result.done = true;
        {
            std::lock_guard lock(m_lock);
            m_bands[band] = std::move(result);
        }
        m_changed.notify_all();
    }
    void Help();
    void AddHelpers();
    Error WriteBand(OutputFile& file, Band& band, bool first, bool last);

    ExtraThreads m_cores; // the helpers' cores, given back once they are joined
    const PngRows& m_rows;
    const PngRowFilter m_filter;
    const size_t m_bandRows;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Band> m_bands;
    const size_t m_heldBands; // bands whose rows the window holds at once
    std::vector<std::thread> m_helpers;
    size_t m_next = 0;    // the first band no thread has taken
    size_t m_written = 0; // the bands in the file
    unsigned m_ready;     // the rows decoded
    bool m_stop = false;
    uint32_t m_adler = 1; // of the bands written
};

void BandPipeline::Help()
{
    std::optional<BandCoder> coder;
    try {
        coder.emplace();
    } catch (const std::bad_alloc&) {
        return; // the others code the bands
    }
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || m_next >= m_bands.size() || Startable(); });
        if (m_stop || m_next >= m_bands.size())
            return;
        const size_t band = m_next++;
        lock.unlock();
        Code(*coder, band);
        lock.lock();
    }
}

// More helpers as cores come free, while enough bands are left for them.
void BandPipeline::AddHelpers()
{
    size_t left;
    {
        std::lock_guard lock(m_lock);
        left = m_bands.size() - m_next;
    }
    if (left <= m_helpers.size() + 1)
        return;
    const int granted = m_cores.TakeMore(int(left - m_helpers.size() - 1));
    for (int i = 0; i < granted; ++i) {
        std::lock_guard lock(m_lock);
        m_helpers.emplace_back([this] { Help(); });
    }
}

Error BandPipeline::WriteBand(OutputFile& file, Band& band, bool first, bool last)
{
    // The zlib header (a 32 KB window, libdeflate's level class) and, at the
    // end, the Adler-32 of the whole data.
    static const uint8_t kHeader[] = {0x78, 0x5E};
    m_adler = uint32_t(adler32_combine(m_adler, band.adler, z_off_t(band.bytes)));
    uint8_t trailer[4] = {uint8_t(m_adler >> 24), uint8_t(m_adler >> 16), uint8_t(m_adler >> 8), uint8_t(m_adler)};
    const size_t length = band.stream.size() + (first ? sizeof kHeader : 0) + (last ? sizeof trailer : 0);
    const uint8_t head[8] = {
        uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), 'I', 'D', 'A', 'T'};
    uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (first)
        crc = libdeflate_crc32(crc, kHeader, sizeof kHeader);
    crc = libdeflate_crc32(crc, band.stream.data(), band.stream.size());
    if (last)
        crc = libdeflate_crc32(crc, trailer, sizeof trailer);
    const uint8_t tail[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    bool written = file.Write(head, sizeof head) && (!first || file.Write(kHeader, sizeof kHeader)) &&
                   file.Write(band.stream.data(), band.stream.size()) &&
                   (!last || file.Write(trailer, sizeof trailer)) && file.Write(tail, sizeof tail);
    static const uint8_t kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    if (written && last)
        written = file.Write(kEnd, sizeof kEnd);
    return written ? Error() : file.Failure();
}

Error BandPipeline::Write(OutputFile& file, ProgressRelay& relay)
{
    BandCoder coder;
    std::unique_lock lock(m_lock);
    while (m_written < m_bands.size()) {
        lock.unlock();
        if (relay.Cancelled())
            return Error::Cancelled();
        lock.lock();
        if (m_bands[m_written].done) {
            Band band = std::move(m_bands[m_written]);
            lock.unlock();
            if (band.error)
                return band.error;
            if (Error error = WriteBand(file, band, m_written == 0, m_written + 1 == m_bands.size()))
                return error;
            relay.Report(kSaveTag, BandEnd(m_written), m_rows.height);
            // The next band still reads the last row of this one.
            if (m_rows.window)
                m_rows.window->Release(BandEnd(m_written) - 1);
            lock.lock();
            ++m_written;
            m_changed.notify_all(); // the window moves on
            continue;
        }
        lock.unlock();
        AddHelpers();
        lock.lock();
        // The first band whose rows are still being decoded. Only this
        // thread hands rows on: while they come, it leaves the bands to
        // the helpers it has.
        const size_t coming = m_ready / m_bandRows;
        const bool await =
            m_ready < m_rows.height && coming < m_written + Window() && (!m_helpers.empty() || !Startable());
        if (await) {
            const unsigned wanted = BandEnd(coming);
            lock.unlock();
            if (!AwaitRows(wanted))
                return Error::Cancelled();
            lock.lock();
            m_ready = std::max(m_ready, wanted);
            m_changed.notify_all();
        } else if (Startable()) {
            const size_t band = m_next++;
            lock.unlock();
            Code(coder, band);
            lock.lock();
        } else {
            m_changed.wait(lock, [&] { return m_bands[m_written].done; });
        }
    }
    return {};
}

} // namespace

unsigned PngBandRows(size_t rowBytes) { return unsigned(std::max<size_t>(1, kBandBytes / (rowBytes + 1))); }

// The helpers are at most the budget's cores, each with two bands under
// way (Window()).
unsigned PngWindowRows(size_t rowBytes)
{
    return unsigned((2 * size_t(ProcessThreads().Cores()) + 1) * PngBandRows(rowBytes) + 1);
}

uint64_t PngWriterBytes(size_t rowBytes)
{
    // A coder: the filtered band, its deflate, a Huffman-only trial and
    // the compressors' own tables (libdeflate's and zlib's, under 2 MB).
    constexpr uint64_t kCoderTables = 2 << 20;
    const uint64_t band = uint64_t(PngBandRows(rowBytes)) * (rowBytes + 1);
    const uint64_t cores = uint64_t(ProcessThreads().Cores());
    return cores * (3 * band + kCoderTables) + 2 * cores * band;
}

Error WritePngData(const PngRows& rows, OutputFile& file, ProgressRelay& relay)
{
    try {
        BandPipeline pipeline(rows);
        return pipeline.Write(file, relay);
    } catch (const std::bad_alloc&) {
        return Error(ErrorCode::TooLarge, "cannot be written as PNG: out of memory");
    } catch (const std::system_error&) {
        return Error(ErrorCode::TooLarge, "cannot be written as PNG: no thread could be started");
    }
}

} // namespace imaging
