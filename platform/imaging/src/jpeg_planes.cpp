#include "jpeg_planes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <jerror.h>
#include <jpeglib.h>

#include "file_io.h"
#include "jpeg_guard.h"
#include "magick_io.h"
#include "orientation.h"
#include "progress_relay.h"
#include "row_window.h"

// libjpeg's own builder of optimal Huffman tables: exported since 6b, but
// declared only in its private jchuff.h.
extern "C" {
EXTERN(void) jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);
}

namespace imaging {
namespace {

// A libjpeg compressor whose failures come back as false (see JpegGuard).
class Compressor {
public:
    Compressor()
    {
        info.err = m_guard.Manager();
        m_created = Run([](j_compress_ptr c) { jpeg_create_compress(c); });
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor() { jpeg_destroy_compress(&info); }

    template <class Step>
    bool Run(const Step& step)
    {
        return m_guard.Run(&info, step);
    }
    bool Created() const { return m_created; }
    const char* Message() const { return m_guard.Message(); }

    jpeg_compress_struct info{};

private:
    JpegGuard m_guard;
    bool m_created = false;
};

constexpr int kMaxMarker = 65533;
constexpr size_t kPiece = 1 << 20;

// libjpeg destination that hands each full buffer to the output file.
struct FileDestination {
    jpeg_destination_mgr base;
    OutputFile* file;
    std::vector<unsigned char> buffer;
};

void InitDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<FileDestination*>(info->dest);
    dest->base.next_output_byte = dest->buffer.data();
    dest->base.free_in_buffer = dest->buffer.size();
}

boolean EmptyBuffer(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<FileDestination*>(info->dest);
    if (!dest->file->Write(dest->buffer.data(), dest->buffer.size()))
        ERREXIT(info, JERR_FILE_WRITE);
    InitDestination(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<FileDestination*>(info->dest);
    const size_t used = dest->buffer.size() - dest->base.free_in_buffer;
    if (used && !dest->file->Write(dest->buffer.data(), used))
        ERREXIT(info, JERR_FILE_WRITE);
}

// libjpeg destination that drops what it is given: the sample's JPEG is
// made only for its tables.
struct NullDestination {
    jpeg_destination_mgr base;
    JOCTET buffer[4096];
};

void InitNull(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<NullDestination*>(info->dest);
    dest->base.next_output_byte = dest->buffer;
    dest->base.free_in_buffer = sizeof dest->buffer;
}

boolean EmptyNull(j_compress_ptr info)
{
    InitNull(info);
    return TRUE;
}

void TermNull(j_compress_ptr) {}

std::atomic<bool> g_pictureTables{true};

// The planes' turn is made by walking them upright.
UprightWalk Walk(const RgbPlanes& planes, int c)
{
    const bool sidesSwap = SidesSwap(planes.quarterTurns);
    return WalkUpright(planes.plane[c], planes.stride[c], planes.pixelStep, sidesSwap ? planes.height : planes.width,
                       sidesSwap ? planes.width : planes.height, planes.quarterTurns);
}

// Rows kept together: a turned plane is read across them, 16 neighbouring
// bytes of one stored row at a time, instead of one byte per stored row.
constexpr int kBand = 16;

// Upright rows `top` to `top + count` of R, G and B planes, interleaved into
// `out` (rows `width * 3` bytes apart).
void InterleaveRows(const UprightWalk (&walks)[3], int top, int count, int width, unsigned char* out)
{
    const size_t rowBytes = size_t(width) * 3;
    for (int c = 0; c < 3; ++c) {
        const std::ptrdiff_t step = walks[c].step;
        if (std::abs(step) < std::abs(walks[c].rowStep)) {
            for (int i = 0; i < count; ++i) {
                const uint8_t* src = walks[c].Row(top + i);
                unsigned char* dst = out + rowBytes * i + c;
                for (int x = 0; x < width; ++x)
                    dst[3 * x] = src[x * step];
            }
            continue;
        }
        const uint8_t* first = walks[c].Row(top);
        const std::ptrdiff_t rowStep = walks[c].rowStep;
        for (int x = 0; x < width; ++x) {
            const uint8_t* src = first + x * step;
            unsigned char* dst = out + 3 * size_t(x) + c;
            for (int i = 0; i < count; ++i)
                dst[rowBytes * i] = src[i * rowStep];
        }
    }
}

// The pixel's size when the planes are upright RGB or RGBX pixels in rows,
// which libjpeg reads as they are; 0 when they must be interleaved first.
int WholePixels(const RgbPlanes& planes)
{
    const bool rgb = planes.plane[1] == planes.plane[0] + 1 && planes.plane[2] == planes.plane[0] + 2 &&
                     planes.stride[1] == planes.stride[0] && planes.stride[2] == planes.stride[0];
    return planes.quarterTurns == 0 && rgb && (planes.pixelStep == 3 || planes.pixelStep == 4) ? planes.pixelStep : 0;
}

// Where the JPEG's rows come from, a band of up to kBand upright rows at a
// time from the top.
class BandSource {
public:
    virtual ~BandSource() = default;
    // Waits until every row can be read (the sample spans the picture):
    // false when they never will be.
    virtual bool Ready() { return true; }
    // Makes the band at `top` ready to hand over: false ends the JPEG
    // (cancelled, or `failure` says why).
    virtual bool Prepare(int top, Error& failure) = 0;
    // Hands the prepared band to libjpeg: libjpeg calls only (it runs
    // inside Compressor::Run).
    virtual void Hand(j_compress_ptr info) const = 0;
    // The band at `top` is in the file.
    virtual void Written(int) {}
    // The sampled bands were all read.
    virtual void Sampled() {}
};

// The first `count` of a band's rows to libjpeg.
void HandRows(j_compress_ptr info, const JSAMPROW (&band)[kBand], int count)
{
    JSAMPROW rows[kBand];
    std::copy_n(band, kBand, rows);
    for (int written = 0; written < count;)
        written += int(jpeg_write_scanlines(info, rows + written, JDIMENSION(count - written)));
}

// R, G and B planes for libjpeg, which converts and subsamples: `whole`
// pixels (see WholePixels) as they lie, others interleaved first.
class RgbBands final : public BandSource {
public:
    RgbBands(const RgbPlanes& planes, bool whole, ProgressRelay& relay)
        : m_planes(planes), m_whole(whole), m_relay(relay), m_walks{Walk(planes, 0), Walk(planes, 1), Walk(planes, 2)},
          m_band(whole ? 0 : size_t(planes.width) * 3 * kBand)
    {
        // Whole pixels are handed over where they lie, with no band of our own.
        for (int i = 0; i < kBand; ++i)
            m_rows[i] = whole ? nullptr : m_band.data() + size_t(planes.width) * 3 * i;
    }
    bool Ready() override
    {
        // Every row is wanted before the first band is written; waiting for
        // them a stretch at a time keeps the read's progress and its cancel.
        m_ready = true;
        for (int rows = 0; m_planes.awaitRows && rows < m_planes.height && m_ready;) {
            rows = std::min(rows + 256, m_planes.height);
            m_ready = m_planes.awaitRows(rows) && !m_relay.Cancelled();
        }
        return m_ready;
    }
    bool Prepare(int top, Error&) override
    {
        if ((top & 255) == 0 && m_relay.Cancelled())
            return false;
        m_count = std::min(kBand, m_planes.height - top);
        if (m_planes.awaitRows && !m_ready && !m_planes.awaitRows(top + m_count))
            return false;
        if (m_whole) {
            for (int i = 0; i < m_count; ++i)
                m_rows[i] = const_cast<JSAMPROW>(m_walks[0].Row(top + i));
        } else {
            InterleaveRows(m_walks, top, m_count, m_planes.width, m_band.data());
        }
        return true;
    }
    void Hand(j_compress_ptr info) const override { HandRows(info, m_rows, m_count); }
    void Written(int top) override { m_relay.Report(kSaveTag, top + m_count, m_planes.height); }

private:
    const RgbPlanes& m_planes;
    const bool m_whole;
    ProgressRelay& m_relay;
    const UprightWalk m_walks[3];
    std::vector<JSAMPLE> m_band;
    JSAMPROW m_rows[kBand];
    int m_count = 0;
    bool m_ready = false; // every row is there
};

// Y rows of the picture padded to whole blocks of 16 (chroma: 8), filled a
// band at a time and handed to libjpeg as they are.
class YccBands final : public BandSource {
public:
    YccBands(int width, int height, const YccBandFill& fill, ProgressRelay& relay, const std::function<void()>& sampled)
        : m_width(width), m_height(height), m_fill(fill), m_relay(relay), m_sampled(sampled),
          m_lumaWidth((size_t(width) + 15) / 16 * 16), m_luma(m_lumaWidth * 16), m_chroma(m_lumaWidth / 2 * 16)
    {
        for (int i = 0; i < 16; ++i)
            m_rows[i] = m_luma.data() + m_lumaWidth * i;
        for (int i = 0; i < 16; ++i)
            m_rows[16 + i] = m_chroma.data() + m_lumaWidth / 2 * i;
    }
    bool Prepare(int top, Error& failure) override
    {
        if (m_relay.Cancelled())
            return false;
        if ((failure = m_fill(top, m_rows, m_rows + 16, m_rows + 24)))
            return false;
        // Past the right and bottom edges the last samples repeat.
        const int count = std::min(16, m_height - top), chromaCount = (count + 1) / 2;
        const int chromaSamples = (m_width + 1) / 2;
        for (int i = 0; i < 32; ++i) {
            const bool isLuma = i < 16;
            const int row = isLuma ? i : (i - 16) % 8, rowsFilled = isLuma ? count : chromaCount;
            const int samples = isLuma ? m_width : chromaSamples;
            const size_t padded = isLuma ? m_lumaWidth : m_lumaWidth / 2;
            if (row >= rowsFilled)
                std::copy_n(m_rows[i - row + rowsFilled - 1], padded, m_rows[i]);
            else
                std::fill(m_rows[i] + samples, m_rows[i] + padded, m_rows[i][samples - 1]);
        }
        return true;
    }
    void Hand(j_compress_ptr info) const override
    {
        JSAMPROW rows[32];
        std::copy_n(m_rows, 32, rows);
        JSAMPARRAY planes[3] = {rows, rows + 16, rows + 24};
        jpeg_write_raw_data(info, planes, 16);
    }
    void Sampled() override
    {
        if (m_sampled)
            m_sampled();
    }

private:
    const int m_width, m_height;
    const YccBandFill& m_fill;
    ProgressRelay& m_relay;
    const std::function<void()>& m_sampled;
    const size_t m_lumaWidth;
    std::vector<JSAMPLE> m_luma, m_chroma;
    JSAMPROW m_rows[32];
};

// Rows handed over by a maker through a window, read twice when the
// tables are made for the picture: the sampled bands first (the rows
// between them passed over), then every band for the file. RGB and RGBX
// rows go to libjpeg as they are, gray ones (with or without alpha) are
// made RGB in a band of our own.
class WindowBands final : public BandSource {
public:
    WindowBands(RowSource& rows, int width, int height, int channels, ProgressRelay& relay)
        : m_source(rows), m_width(width), m_height(height), m_channels(channels), m_relay(relay),
          m_band(channels >= 3 ? 0 : size_t(width) * 3 * kBand)
    {
        for (int i = 0; i < kBand; ++i)
            m_rows[i] = channels >= 3 ? nullptr : m_band.data() + size_t(width) * 3 * i;
    }
    bool Prepare(int top, Error&) override
    {
        // The sampled bands lie far apart.
        if ((!m_sampled || (top & 255) == 0) && m_relay.Cancelled())
            return false;
        m_count = std::min(kBand, m_height - top);
        if (!m_sampled) {
            m_read = true;
            m_source.Release(unsigned(top));
        }
        if (!m_source.Await(unsigned(top + m_count)))
            return false;
        for (int i = 0; i < m_count; ++i) {
            const uint8_t* row = m_source.Row(unsigned(top + i));
            if (m_channels >= 3) {
                m_rows[i] = const_cast<JSAMPROW>(row);
                continue;
            }
            for (int x = 0; x < m_width; ++x)
                std::fill_n(m_rows[i] + 3 * size_t(x), 3, row[size_t(x) * m_channels]);
        }
        return true;
    }
    void Hand(j_compress_ptr info) const override { HandRows(info, m_rows, m_count); }
    void Written(int top) override
    {
        m_source.Release(unsigned(top + m_count));
        m_relay.Report(kSaveTag, top + m_count, m_height);
    }
    void Sampled() override
    {
        if (m_read)
            m_source.Rewind();
        m_sampled = true;
    }

private:
    RowSource& m_source;
    const int m_width, m_height, m_channels;
    ProgressRelay& m_relay;
    std::vector<JSAMPLE> m_band;
    JSAMPROW m_rows[kBand];
    int m_count = 0;
    bool m_sampled = false; // the file's bands from now on
    bool m_read = false;    // the sample read rows
};

// What the sample's JPEG and the file's share.
struct JpegSetup {
    int width = 0, height = 0;
    J_COLOR_SPACE input = JCS_RGB; // JCS_YCbCr: raw 4:2:0 samples
    int quality = 100;
    JpegLayout layout;
};

// libjpeg set up for a JPEG of `rows` rows: YCbCr, 4:2:0 unless the layout
// asks for full chroma.
void Describe(j_compress_ptr info, const JpegSetup& setup, int rows)
{
    info->image_width = static_cast<JDIMENSION>(setup.width);
    info->image_height = static_cast<JDIMENSION>(rows);
    info->input_components = setup.input == JCS_EXT_RGBX ? 4 : 3;
    info->in_color_space = setup.input;
    jpeg_set_defaults(info);
    jpeg_set_colorspace(info, JCS_YCbCr);
    jpeg_set_quality(info, std::clamp(setup.quality, 1, 100), TRUE);
    info->dct_method = JDCT_ISLOW;
    info->raw_data_in = setup.input == JCS_YCbCr ? TRUE : FALSE;
    const int luma = setup.layout.fullChroma ? 1 : 2;
    info->comp_info[0].h_samp_factor = luma;
    info->comp_info[0].v_samp_factor = luma;
    for (int c = 1; c < 3; ++c) {
        info->comp_info[c].h_samp_factor = 1;
        info->comp_info[c].v_samp_factor = 1;
    }
}

// The DC and AC tables of luma (0) and chroma (1).
struct HuffmanTables {
    JHUFF_TBL dc[2], ac[2];
};

// libjpeg holds every coefficient of the sample until its tables are made:
// at most about this many pixels of it, so that a large picture's sample
// grows with its width alone.
constexpr int64_t kSamplePixels = 4 << 20;

// The tops of the sampled bands: one in `stride`, at least a dozen where
// the picture has them, whole bands only unless there is none.
std::vector<int> SampleTops(int width, int height)
{
    const int bands = (height + kBand - 1) / kBand;
    const int most = int(std::max<int64_t>(12, kSamplePixels / (int64_t(std::max(width, 1)) * kBand)));
    const int stride = std::max(std::clamp(bands / 12, 1, 16), (bands + most - 1) / most);
    std::vector<int> tops;
    for (int band = 0; band < bands; band += stride)
        if ((band + 1) * kBand <= height)
            tops.push_back(band * kBand);
    if (tops.empty())
        tops.push_back(0);
    return tops;
}

// A sample's optimal table completed with a code for every symbol a
// baseline JPEG may hold, which the rest of the picture may need: the
// sample's symbols weighted by their code lengths, the others rare.
void Complete(j_compress_ptr info, JHUFF_TBL& table, bool ac)
{
    long freq[257] = {};
    int k = 0;
    for (int length = 1; length <= 16; ++length)
        for (int i = 0; i < table.bits[length]; ++i)
            freq[table.huffval[k++]] = 1L << (24 - length);
    const auto rare = [&](int symbol) {
        if (!freq[symbol])
            freq[symbol] = 1;
    };
    if (ac) {
        rare(0x00); // end of block
        rare(0xF0); // sixteen zeros
        for (int run = 0; run < 16; ++run)
            for (int size = 1; size <= 10; ++size)
                rare(run << 4 | size);
    } else {
        for (int size = 0; size <= 11; ++size)
            rare(size);
    }
    jpeg_gen_optimal_table(info, &table, freq);
}

Error CannotWrite(const char* why, const std::string& path)
{
    return Error(ErrorCode::CannotWrite, std::string("cannot be written as JPEG: ") + why, path);
}

// The tables libjpeg's optimisation makes for a JPEG of the sampled bands
// alone, completed. The sample's coefficients are all libjpeg buffers.
Error SampleTables(const JpegSetup& setup, BandSource& source, const std::string& path, HuffmanTables& tables)
{
    const std::vector<int> tops = SampleTops(setup.width, setup.height);
    int rows = 0;
    for (const int top : tops)
        rows += std::min(kBand, setup.height - top);
    Compressor c;
    if (!c.Created())
        return CannotWrite(c.Message(), path);
    NullDestination destination{};
    destination.base.init_destination = InitNull;
    destination.base.empty_output_buffer = EmptyNull;
    destination.base.term_destination = TermNull;
    if (!c.Run([&](j_compress_ptr info) {
            Describe(info, setup, rows);
            info->optimize_coding = TRUE;
            info->dest = &destination.base;
            jpeg_start_compress(info, TRUE);
        }))
        return CannotWrite(c.Message(), path);
    for (const int top : tops) {
        Error failure;
        if (!source.Prepare(top, failure))
            return failure ? failure : Error::Cancelled();
        if (!c.Run([&](j_compress_ptr info) { source.Hand(info); }))
            return CannotWrite(c.Message(), path);
    }
    source.Sampled();
    if (!c.Run([&](j_compress_ptr info) {
            jpeg_finish_compress(info);
            for (int t = 0; t < 2; ++t) {
                tables.dc[t] = *info->dc_huff_tbl_ptrs[t];
                tables.ac[t] = *info->ac_huff_tbl_ptrs[t];
                Complete(info, tables.dc[t], false);
                Complete(info, tables.ac[t], true);
            }
        }))
        return CannotWrite(c.Message(), path);
    return {};
}

// The JPEG into the file at `path`: the markers, then the source's bands.
Error Compress(const JpegSetup& setup, double dpi, const std::string& exif, const std::string& icc,
               const std::string& path, unsigned mode, BandSource& source, ProgressRelay& relay)
{
    HuffmanTables tables{};
    const bool picked = g_pictureTables;
    if (picked) {
        if (!source.Ready())
            return Error::Cancelled();
        if (Error error = SampleTables(setup, source, path, tables))
            return error;
    } else {
        source.Sampled();
    }
    OutputFile file;
    if (Error error = file.Open(path, Placement::Replace, mode, &relay))
        return error;
    FileDestination destination{};
    destination.file = &file;
    destination.buffer.resize(kPiece);
    destination.base.init_destination = InitDestination;
    destination.base.empty_output_buffer = EmptyBuffer;
    destination.base.term_destination = TermDestination;
    Compressor c;
    const auto failed = [&] {
        file.Discard();
        return file.Failure() ? file.Failure() : CannotWrite(c.Message(), path);
    };
    if (!c.Created())
        return failed();
    if (!c.Run([&](j_compress_ptr info) {
            Describe(info, setup, setup.height);
            if (picked)
                for (int t = 0; t < 2; ++t) {
                    *info->dc_huff_tbl_ptrs[t] = tables.dc[t];
                    *info->ac_huff_tbl_ptrs[t] = tables.ac[t];
                }
            info->dest = &destination.base;
            if (dpi > 0) {
                info->density_unit = 1;
                info->X_density = info->Y_density = static_cast<UINT16>(std::min(dpi + 0.5, 65535.0));
            }
            jpeg_start_compress(info, TRUE);
            if (!exif.empty() && exif.size() <= kMaxMarker)
                jpeg_write_marker(info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                                  static_cast<unsigned>(exif.size()));
            if (!icc.empty())
                jpeg_write_icc_profile(info, reinterpret_cast<const JOCTET*>(icc.data()),
                                       static_cast<unsigned>(icc.size()));
        }))
        return failed();
    for (int top = 0; top < setup.height; top += kBand) {
        Error failure;
        if (!source.Prepare(top, failure)) {
            file.Discard();
            return failure ? failure : Error::Cancelled();
        }
        if (!c.Run([&](j_compress_ptr info) { source.Hand(info); }))
            return failed();
        source.Written(top);
    }
    if (!c.Run([](j_compress_ptr info) { jpeg_finish_compress(info); }))
        return failed();
    return file.Close();
}

} // namespace

void SetPictureHuffmanTables(bool on) { g_pictureTables = on; }

Error WriteJpegPlanes(const RgbPlanes& planes, int quality, double dpi, const std::string& exif, const std::string& icc,
                      ProgressRelay& relay, const std::string& path, unsigned mode, JpegLayout layout)
{
    const int whole = WholePixels(planes);
    JpegSetup setup{planes.width, planes.height, whole == 4 ? JCS_EXT_RGBX : JCS_RGB, quality, layout};
    RgbBands bands(planes, whole != 0, relay);
    return Compress(setup, dpi, exif, icc, path, mode, bands, relay);
}

Error WriteJpegYcc(int width, int height, const YccBandFill& fill, int quality, double dpi, const std::string& exif,
                   const std::string& icc, ProgressRelay& relay, const std::string& path, unsigned mode,
                   const std::function<void()>& sampled)
{
    JpegSetup setup{width, height, JCS_YCbCr, quality, JpegLayout{}};
    YccBands bands(width, height, fill, relay, sampled);
    return Compress(setup, dpi, exif, icc, path, mode, bands, relay);
}

Error WriteJpegRows(RowSource& rows, unsigned width, unsigned height, int channels, int quality, double dpi,
                    const std::string& exif, const std::string& icc, ProgressRelay& relay, const std::string& path,
                    unsigned mode, JpegLayout layout)
{
    JpegSetup setup{int(width), int(height), channels == 4 ? JCS_EXT_RGBX : JCS_RGB, quality, layout};
    WindowBands bands(rows, int(width), int(height), channels, relay);
    return Compress(setup, dpi, exif, icc, path, mode, bands, relay);
}

unsigned JpegRowPasses() { return g_pictureTables ? 2 : 1; }

uint64_t JpegWriterBytes(unsigned width, unsigned height, JpegLayout layout)
{
    // libjpeg's rows for its colour conversion, subsampling and one row of
    // blocks, for the sample's compressor and the file's: a few dozen
    // rows of the picture's width at most.
    constexpr uint64_t kLibraryRows = 128;
    const uint64_t paddedWidth = (uint64_t(width) + 15) / 16 * 16;
    uint64_t sampledRows = 0;
    for (const int top : SampleTops(int(width), int(height)))
        sampledRows += uint64_t(std::min(kBand, int(height) - top));
    // Every coefficient of the sample, two bytes each: three a pixel at
    // full chroma, one and a half at 4:2:0.
    const uint64_t coefficients = (sampledRows + 15) / 16 * 16 * paddedWidth * (layout.fullChroma ? 6 : 3);
    return kPiece + paddedWidth * (3 * kBand + 2 * kLibraryRows) + coefficients;
}

Error PlanesToImage(const RgbPlanes& planes, ImagePtr& image)
{
    const int w = planes.width, h = planes.height;
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    const UprightWalk walks[3] = {Walk(planes, 0), Walk(planes, 1), Walk(planes, 2)};
    for (int top = 0; top < h; top += kBand)
        InterleaveRows(walks, top, std::min(kBand, h - top), w, rgb.data() + size_t(top) * w * 3);
    return MagickFromPixels(w, h, "RGB", 8, rgb.data(), image);
}

} // namespace imaging
