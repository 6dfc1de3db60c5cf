#include "hevc_avcodec.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

#include "hevc_sps.h"
#include "late_binding.h"
#include "roads.h"

namespace imaging {
namespace {

// libavcodec and the hundred libraries it links are mapped once an HEVC
// picture first decodes, not whenever the library loads: a process that
// converts no HEIC pays nothing for them. The one built against these
// headers is opened; without it, pictures decode by libde265.
struct Avcodec : LateLibrary {
    LATE_FUNCTION(findDecoder, avcodec_find_decoder);
    LATE_FUNCTION(allocContext, avcodec_alloc_context3);
    LATE_FUNCTION(freeContext, avcodec_free_context);
    LATE_FUNCTION(open, avcodec_open2);
    LATE_FUNCTION(sendPacket, avcodec_send_packet);
    LATE_FUNCTION(receiveFrame, avcodec_receive_frame);
    LATE_FUNCTION(packetAlloc, av_packet_alloc);
    LATE_FUNCTION(packetFree, av_packet_free);
    LATE_FUNCTION(newPacket, av_new_packet);
    LATE_FUNCTION(frameAlloc, av_frame_alloc);
    LATE_FUNCTION(frameFree, av_frame_free);
    LATE_FUNCTION(formatDescription, av_pix_fmt_desc_get);
    LATE_FUNCTION(setLogLevel, av_log_set_level);
    const AVCodec* hevc = nullptr;
};

// Null when libavcodec or its HEVC decoder is missing; `failure`, when
// given, then says why.
const Avcodec* OpenAvcodec(std::string* failure = nullptr)
{
    static std::string why;
    static const Avcodec* const avcodec = []() -> const Avcodec* {
        static Avcodec a;
        const std::string name = "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR);
        if (Error error = a.Open(name)) {
            why = error.Reason();
            return nullptr;
        }
        if (!(a.hevc = a.findDecoder(AV_CODEC_ID_HEVC))) {
            why = name + " has no HEVC decoder";
            return nullptr;
        }
        // Damaged data is reported through the error returned, not on stderr.
        a.setLogLevel(AV_LOG_QUIET);
        return &a;
    }();
    if (failure)
        *failure = why;
    return avcodec;
}

struct ContextDeleter {
    void operator()(AVCodecContext* context) const { OpenAvcodec()->freeContext(&context); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { OpenAvcodec()->packetFree(&packet); }
};

// The stream with a start code in place of each size, as libavcodec reads
// a bare HEVC stream; false when a size runs past the end.
bool ToAnnexB(const Avcodec& av, const std::vector<uint8_t>& stream, AVPacket& packet)
{
    if (stream.empty() || stream.size() > size_t(INT_MAX) - AV_INPUT_BUFFER_PADDING_SIZE ||
        av.newPacket(&packet, int(stream.size())) < 0)
        return false;
    std::memcpy(packet.data, stream.data(), stream.size());
    return ForEachNalUnit(stream.data(), stream.size(), [&](size_t at, size_t) {
        const uint8_t startCode[4] = {0, 0, 0, 1};
        std::memcpy(packet.data + at - 4, startCode, 4);
        return true;
    });
}

// The rows of coding blocks of a picture coded in rows, counted as they
// are decoded. libavcodec decodes such a picture as one job per row (of
// each slice) through the context's execute2, which a caller may replace:
// the replacement runs the jobs as libavcodec would and tells the calling
// thread (the only one the progress may be told on) as each row ends.
struct RowJobs {
    using Job = int (*)(AVCodecContext*, void*, int, int);
    using Execute = int (*)(AVCodecContext*, Job, void*, int*, int);
    const HevcProgress* progress = nullptr;
    int rows = 0; // of the picture
    // libavcodec's own; null when no thread beside the caller is wanted,
    // and the rows then run on the caller, in order, as libavcodec's
    // default does.
    Execute threaded = nullptr;
    Job job = nullptr;
    std::mutex lock;
    std::condition_variable ended;
    int before = 0; // rows of the slices before
    int done = 0;   // of this slice
    bool finished = false;

    // A report that fails is dropped: it must not unwind through the decoder.
    void Tell(int slice) noexcept
    {
        try {
            (*progress)(std::min(before + slice, rows), rows);
        } catch (...) {
        }
    }
};

int CountedRow(AVCodecContext* context, void* arg, int row, int thread)
{
    RowJobs& rows = *static_cast<RowJobs*>(context->opaque);
    const int result = rows.job(context, arg, row, thread);
    // Told under the lock: libavcodec's own hand-back of finished jobs
    // is not what lets the waiting thread end the decode and drop `rows`.
    std::lock_guard<std::mutex> hold(rows.lock);
    ++rows.done;
    rows.ended.notify_one();
    return result;
}

int RunRows(AVCodecContext* context, RowJobs::Job job, void* arg, int* results, int count)
{
    RowJobs& rows = *static_cast<RowJobs*>(context->opaque);
    if (!rows.threaded) {
        for (int row = 0; row < count; ++row) {
            const int result = job(context, arg, row, 0);
            if (results)
                results[row] = result;
            rows.Tell(row + 1);
        }
        rows.before += count;
        return 0;
    }
    rows.job = job;
    rows.done = 0;
    rows.finished = false;
    // libavcodec's threads decode the rows, joined by one of ours in this
    // thread's stead, while this one waits and tells how far they are.
    std::thread runner;
    try {
        runner = std::thread([&] {
            rows.threaded(context, CountedRow, arg, results, count);
            std::lock_guard<std::mutex> hold(rows.lock);
            rows.finished = true;
            rows.ended.notify_one();
        });
    } catch (const std::system_error&) {
        rows.threaded(context, job, arg, results, count);
        rows.before += count;
        return 0;
    }
    std::unique_lock<std::mutex> hold(rows.lock);
    for (int told = 0;;) {
        rows.ended.wait(hold, [&] { return rows.finished || rows.done > told; });
        if (rows.done == told)
            break; // finished, and every row told
        told = rows.done;
        hold.unlock();
        rows.Tell(told);
        hold.lock();
    }
    hold.unlock();
    runner.join();
    rows.before += count;
    return 0;
}

} // namespace

void AvFrameDeleter::operator()(AVFrame* frame) const { OpenAvcodec()->frameFree(&frame); }

Error DecodeHevcAv(const std::vector<uint8_t>& stream, int threads, uint64_t maxPixels, AvHevcPicture& picture,
                   const HevcProgress& progress)
{
    const auto no = [](const std::string& why) { return Error(ErrorCode::Unsupported, why); };
    if (!RoadPolicy::Current().avcodec)
        return no("libavcodec is switched off");
    std::string failure;
    const Avcodec* av = OpenAvcodec(&failure);
    if (!av)
        return no("libavcodec is not at hand" + (failure.empty() ? "" : " (" + failure + ")"));
    // The decoder allocates the picture its parameters describe before it
    // finds that the data holds far less: a kilobyte can ask for gigabytes.
    // Its units are read between start codes, so a start code inside one
    // would hand it units that were never checked.
    if (const char* refused = CheckParameterSets(stream.data(), stream.size(), maxPixels, true))
        return no(refused);
    std::unique_ptr<AVCodecContext, ContextDeleter> context(av->allocContext(av->hevc));
    std::unique_ptr<AVPacket, PacketDeleter> packet(av->packetAlloc());
    AvFrame frame(av->frameAlloc());
    if (!context || !packet || !frame)
        return no("cannot start the HEVC decoder");
    // Rows of coding blocks decode side by side where the picture was coded
    // for it; one picture gains nothing from frame threads. Alone, the
    // decoder goes by rows only with a thread beside it, which then idles:
    // the rows run on this thread.
    RowJobs rows;
    rows.rows = progress ? int(std::min<uint32_t>(CodingBlockRows(stream.data(), stream.size()), INT_MAX)) : 0;
    context->thread_count = threads > 0 ? threads + 1 : rows.rows > 0 ? 2 : 1;
    context->thread_type = FF_THREAD_SLICE;
    context->max_pixels = int64_t(std::min<uint64_t>(maxPixels, uint64_t(INT64_MAX)));
    context->opaque = &rows;
    if (av->open(context.get(), av->hevc, nullptr) < 0)
        return no("cannot start the HEVC decoder");
    if (rows.rows > 0 && (context->active_thread_type & FF_THREAD_SLICE)) {
        rows.progress = &progress;
        rows.threaded = threads > 0 ? context->execute2 : nullptr;
        context->execute2 = RunRows;
    }
    if (!ToAnnexB(*av, stream, *packet))
        return no("truncated HEVC data");
    int status = av->sendPacket(context.get(), packet.get());
    if (status >= 0)
        status = av->sendPacket(context.get(), nullptr);
    if (status >= 0)
        status = av->receiveFrame(context.get(), frame.get());
    if (status < 0)
        return no("the HEVC data holds no picture");
    const AVPixFmtDescriptor* format = av->formatDescription(AVPixelFormat(frame->format));
    if (!format || format->nb_components != 3 || (format->flags & AV_PIX_FMT_FLAG_RGB) || format->log2_chroma_w != 1 ||
        format->log2_chroma_h != 1 || (format->flags & AV_PIX_FMT_FLAG_BE) || format->comp[0].depth > 16 ||
        frame->width <= 0 || frame->height <= 0)
        return no("the HEVC picture is not 4:2:0");
    for (int c = 0; c < 3; ++c) {
        picture.plane[c] = frame->data[c];
        picture.stride[c] = frame->linesize[c];
    }
    picture.width = frame->width;
    picture.height = frame->height;
    picture.bits = format->comp[0].depth;
    picture.frame = std::move(frame);
    return {};
}

} // namespace imaging
