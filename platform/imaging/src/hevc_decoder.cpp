#include "hevc_decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <libde265/de265.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hevc_sps.h"
#include "picture_limits.h"

namespace imaging {
namespace {

// libde265 limits its pool; more threads than rows of a picture idle anyway.
constexpr int kMaxWorkers = 32;
// Above libheif's own decoders (100).
constexpr int kPriority = 120;

thread_local int t_workers = 0;
thread_local bool t_handBack = false;
thread_local uint64_t t_budget = 0; // 0: none on this thread
thread_local const std::function<bool()>* t_stop = nullptr;
thread_local const HevcProgress* t_progress = nullptr;
thread_local const heif_color_profile_nclx* t_colours = nullptr;

std::mutex g_budgetLock;
std::multiset<uint64_t> g_budgets; // of the decodes under way

} // namespace

uint64_t HevcCodedPixelLimit()
{
    if (t_budget)
        return t_budget;
    std::lock_guard<std::mutex> lock(g_budgetLock);
    return g_budgets.empty() ? kMaxPixels : *g_budgets.rbegin();
}

namespace {

heif_error Ok() { return {heif_error_Ok, heif_suberror_Unspecified, "Success"}; }
heif_error Failure(const char* message)
{
    return {heif_error_Decoder_plugin_error, heif_suberror_Unspecified, message};
}

struct HevcDecoder {
    std::vector<uint8_t> stream; // NAL units, each after its 4-byte big-endian size
    bool strict = false;
};

const char* Name() { return "libde265 HEVC decoder with worker threads"; }

int Supports(heif_compression_format format) { return format == heif_compression_HEVC ? kPriority : 0; }

heif_error NewDecoder(void** decoder)
{
    *decoder = new HevcDecoder;
    return Ok();
}

void FreeDecoder(void* decoder) { delete static_cast<HevcDecoder*>(decoder); }

void SetStrict(void* decoder, int strict) { static_cast<HevcDecoder*>(decoder)->strict = strict != 0; }

heif_error PushData(void* decoder, const void* data, size_t size)
{
    auto& stream = static_cast<HevcDecoder*>(decoder)->stream;
    const auto* bytes = static_cast<const uint8_t*>(data);
    stream.insert(stream.end(), bytes, bytes + size);
    return Ok();
}

// Hands every NAL unit of the stream to libde265; false when a size runs
// past the end. `sliceBytes` gets, for each count of units, the coded bytes
// of the slice segments among that many first units.
bool PushUnits(de265_decoder_context* context, const std::vector<uint8_t>& stream, std::vector<uint64_t>& sliceBytes)
{
    sliceBytes.assign(1, 0);
    return ForEachNalUnit(stream.data(), stream.size(), [&](size_t at, size_t size) {
        // Unit types below 32 are slice segments.
        const bool slice = size > 0 && (stream[at] >> 1 & 0x3F) < 32;
        sliceBytes.push_back(sliceBytes.back() + (slice ? size : 0));
        return size <= size_t(INT32_MAX) &&
               de265_push_NAL(context, stream.data() + at, int(size), 0, nullptr) == DE265_OK;
    });
}

// The colours the stream signals (or HEVC infers where it signals none):
// libheif converts with them unless the file's own 'nclx' says otherwise.
heif_error SetStreamColours(const de265_image* picture, heif_image* image)
{
    if (t_colours)
        return heif_image_set_nclx_color_profile(image, t_colours);
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    if (!nclx)
        return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "no memory for the picture's colours"};
    // Code points libheif does not know are left at its own (unspecified).
    heif_nclx_color_profile_set_color_primaries(nclx, uint16_t(de265_get_image_colour_primaries(picture)));
    heif_nclx_color_profile_set_transfer_characteristics(nclx,
                                                         uint16_t(de265_get_image_transfer_characteristics(picture)));
    heif_nclx_color_profile_set_matrix_coefficients(nclx, uint16_t(de265_get_image_matrix_coefficients(picture)));
    nclx->full_range_flag = uint8_t(de265_get_image_full_range_flag(picture) ? 1 : 0);
    const heif_error error = heif_image_set_nclx_color_profile(image, nclx);
    heif_nclx_color_profile_free(nclx);
    return error;
}

// libheif's image of libde265's planes, copied row by row.
heif_error ToHeifImage(const de265_image* picture, heif_image** out)
{
    const de265_chroma chroma = de265_get_chroma_format(picture);
    heif_chroma heifChroma = heif_chroma_monochrome;
    switch (chroma) {
    case de265_chroma_mono:
        heifChroma = heif_chroma_monochrome;
        break;
    case de265_chroma_420:
        heifChroma = heif_chroma_420;
        break;
    case de265_chroma_422:
        heifChroma = heif_chroma_422;
        break;
    case de265_chroma_444:
        heifChroma = heif_chroma_444;
        break;
    default:
        return Failure("unknown HEVC chroma format");
    }
    const heif_colorspace space = chroma == de265_chroma_mono ? heif_colorspace_monochrome : heif_colorspace_YCbCr;
    heif_image* image = nullptr;
    heif_error error = heif_image_create(de265_get_image_width(picture, 0), de265_get_image_height(picture, 0), space,
                                         heifChroma, &image);
    if (error.code != heif_error_Ok)
        return error;
    const heif_channel channels[3] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    const int planes = chroma == de265_chroma_mono ? 1 : 3;
    for (int c = 0; c < planes; ++c) {
        const int width = de265_get_image_width(picture, c);
        const int height = de265_get_image_height(picture, c);
        const int bits = de265_get_bits_per_pixel(picture, c);
        int sourceStride = 0;
        const uint8_t* source = de265_get_image_plane(picture, c, &sourceStride);
        if (width <= 0 || height <= 0 || bits <= 0 || bits > 16 || !source) {
            heif_image_release(image);
            return Failure("HEVC picture without pixels");
        }
        error = heif_image_add_plane(image, channels[c], width, height, bits);
        if (error.code != heif_error_Ok) {
            heif_image_release(image);
            return error;
        }
        int stride = 0;
        uint8_t* target = heif_image_get_plane(image, channels[c], &stride);
        const size_t rowBytes = size_t(width) * (bits > 8 ? 2 : 1);
        for (int y = 0; y < height; ++y)
            std::memcpy(target + size_t(y) * stride, source + size_t(y) * sourceStride, rowBytes);
    }
    error = SetStreamColours(picture, image);
    if (error.code != heif_error_Ok) {
        heif_image_release(image);
        return error;
    }
    *out = image;
    return Ok();
}

} // namespace

namespace {

// A failure as libheif words it: "<code>: <subcode>: <reason>".
Error Failed(ErrorCode code, heif_error_code heifCode, heif_suberror_code subcode, std::string reason)
{
    return Error(code, std::move(reason), LibraryCode{int(heifCode), int(subcode)});
}

Error DecoderFailed(ErrorCode code, std::string reason)
{
    return Failed(code, heif_error_Decoder_plugin_error, heif_suberror_Unspecified, std::move(reason));
}

// The error handed back to libheif. It copies the reason before it calls a
// decoder on this thread again, so the reason's text lives until then.
heif_error ToHeifError(const Error& error)
{
    if (!error)
        return Ok();
    thread_local std::string t_reason;
    t_reason = error.Reason();
    const LibraryCode& library = error.Library();
    if (library.code == heif_error_Ok)
        return {heif_error_Decoder_plugin_error, heif_suberror_Unspecified, t_reason.c_str()};
    return {heif_error_code(library.code), heif_suberror_code(library.subcode), t_reason.c_str()};
}

} // namespace

Error DecodeHevc(std::vector<uint8_t>& stream, int workers, bool strict, HevcContext& context,
                 const de265_image*& picture, const HevcProgress& progress)
{
    picture = nullptr;
    // libde265 allocates the picture its parameters describe before it finds
    // that the data holds far less: a kilobyte can ask for gigabytes.
    if (const char* refused = CheckParameterSets(stream.data(), stream.size(), HevcCodedPixelLimit(), false))
        return Failed(ErrorCode::TooLarge, heif_error_Memory_allocation_error, heif_suberror_Security_limit_exceeded,
                      refused);
    context.reset(de265_new_decoder());
    if (!context)
        return Failed(ErrorCode::TooLarge, heif_error_Memory_allocation_error, heif_suberror_Unspecified,
                      "cannot start the HEVC decoder");
    if (workers > 0 && de265_start_worker_threads(context.get(), std::min(workers, kMaxWorkers)) != DE265_OK)
        return DecoderFailed(ErrorCode::Unreadable, "cannot start the HEVC decoder's threads");
    std::vector<uint64_t> sliceBytes;
    if (!PushUnits(context.get(), stream, sliceBytes))
        return Failed(ErrorCode::Unreadable, heif_error_Invalid_input, heif_suberror_End_of_data,
                      "truncated HEVC data");
    const size_t units = sliceBytes.size() - 1;
    uint64_t told = 0;
    // libde265 holds its own copy now: the coded data's worth less memory
    // while the picture decodes.
    std::vector<uint8_t>().swap(stream);
    if (de265_flush_data(context.get()) != DE265_OK)
        return DecoderFailed(ErrorCode::Unreadable, "HEVC data rejected");
    int more = 1;
    de265_error status = DE265_OK;
    while (more && !de265_peek_next_picture(context.get())) {
        if (t_stop && (*t_stop)())
            return DecoderFailed(ErrorCode::Cancelled, kHevcStopped);
        more = 0;
        status = de265_decode(context.get(), &more);
        if (!de265_isOK(status) && status != DE265_ERROR_IMAGE_BUFFER_FULL)
            break;
        // Each call decodes the unit it takes whole: the units no longer
        // pending are done.
        const size_t pending = size_t(std::max(0, de265_get_number_of_NAL_units_pending(context.get())));
        const uint64_t done = sliceBytes[units - std::min(pending, units)];
        if (progress && done > told) {
            told = done;
            progress(static_cast<long long>(done), static_cast<long long>(sliceBytes.back()));
        }
    }
    const de265_image* decoded = de265_get_next_picture(context.get());
    if (!decoded)
        return DecoderFailed(ErrorCode::Unreadable,
                             de265_isOK(status) ? "the HEVC data holds no picture" : de265_get_error_text(status));
    if (strict)
        for (de265_error warning; (warning = de265_get_warning(context.get())) != DE265_OK;)
            if (warning != DE265_WARNING_NO_WPP_CANNOT_USE_MULTITHREADING)
                return DecoderFailed(ErrorCode::Unreadable, "the HEVC data is damaged");
    picture = decoded;
    return {};
}

namespace {

heif_error DecodeImage(void* decoder, heif_image** out)
{
    *out = nullptr;
    HevcDecoder& self = *static_cast<HevcDecoder*>(decoder);
    HevcContext context;
    const de265_image* picture = nullptr;
    if (Error failed = DecodeHevc(self.stream, t_workers, self.strict, context, picture,
                                  t_progress ? *t_progress : HevcProgress()))
        return ToHeifError(failed);
    const heif_error made = ToHeifImage(picture, out);
    if (t_handBack) {
        // The decoder's pictures and tables, spread over its threads' arenas,
        // are freed now; given back before libheif converts the copy, they do
        // not stay resident beside the converted picture.
        context.reset();
        malloc_trim(0);
    }
    return made;
}

const heif_decoder_plugin kPlugin = {
    .plugin_api_version = 3,
    .get_plugin_name = Name,
    .init_plugin = nullptr,
    .deinit_plugin = nullptr,
    .does_support_format = Supports,
    .new_decoder = NewDecoder,
    .free_decoder = FreeDecoder,
    .push_data = PushData,
    .decode_image = DecodeImage,
    .set_strict_decoding = SetStrict,
    .id_name = kHevcDecoderId,
};

} // namespace

const heif_decoder_plugin& HevcDecoderPlugin() { return kPlugin; }

void HevcContextDeleter::operator()(de265_decoder_context* context) const { de265_free_decoder(context); }

void RegisterHevcDecoder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Started once and never ended: a heif_deinit elsewhere (a pair of
        // heif_init/heif_deinit in another library) then cannot drop the
        // decoders registered here.
        heif_init(nullptr);
        heif_register_decoder_plugin(&kPlugin);
    });
}

HevcDecodeThreads::HevcDecodeThreads(int threads, bool handBack) : m_previous(t_workers), m_previousHandBack(t_handBack)
{
    t_workers = std::max(0, threads);
    t_handBack = handBack;
}

HevcDecodeThreads::~HevcDecodeThreads()
{
    t_workers = m_previous;
    t_handBack = m_previousHandBack;
}

HevcDecodeStop::HevcDecodeStop(std::function<bool()> stop) : m_stop(std::move(stop)), m_previous(t_stop)
{
    t_stop = &m_stop;
}

HevcDecodeStop::~HevcDecodeStop() { t_stop = m_previous; }

void HevcDecodeStopOnThisThread(const std::function<bool()>* stop) { t_stop = stop; }

HevcDecodeProgress::HevcDecodeProgress(HevcProgress progress) : m_progress(std::move(progress)), m_previous(t_progress)
{
    t_progress = &m_progress;
}

HevcDecodeProgress::~HevcDecodeProgress() { t_progress = m_previous; }

HevcColoursOverride::HevcColoursOverride(const heif_color_profile_nclx* nclx) : m_previous(t_colours)
{
    t_colours = nclx;
}

HevcColoursOverride::~HevcColoursOverride() { t_colours = m_previous; }

HevcCodedBudget::HevcCodedBudget(uint64_t maxPixels) : m_previous(t_budget)
{
    t_budget = maxPixels;
    std::lock_guard<std::mutex> lock(g_budgetLock);
    m_entry = g_budgets.insert(maxPixels);
}

HevcCodedBudget::~HevcCodedBudget()
{
    t_budget = m_previous;
    std::lock_guard<std::mutex> lock(g_budgetLock);
    g_budgets.erase(m_entry);
}

} // namespace imaging
