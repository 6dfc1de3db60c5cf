/*
 * Decodes a camera raw file held in memory with LibRaw and hands the developed pixels to
 * MagickCore, or, when pinged, only the picture's size. LibRaw's progress goes through the relay,
 * which can stop the work.
 */
#include "raw_reader.h"

#include <libraw/libraw.h>
#include <memory>
#include <omp.h>

#include "magick_io.h"
#include "progress_relay.h"

namespace imaging {
namespace {

struct RawDeleter {
    void operator()(libraw_data_t* raw) const { libraw_close(raw); }
};
struct MemImageDeleter {
    void operator()(libraw_processed_image_t* image) const { libraw_dcraw_clear_mem(image); }
};

// Returning nonzero asks LibRaw to abandon the work, so a cancelled relay ends unpacking or
// processing early.
int OnRawProgress(void* client, LibRaw_progress, int iteration, int expected)
{
    auto* relay = static_cast<ProgressRelay*>(client);
    relay->Report(kLoadTag, iteration, expected);
    return relay->Cancelled() ? 1 : 0;
}

} // namespace

Error ReadRaw(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture)
{
    // One conversion per worker: LibRaw's inner threads would fight them.
    omp_set_num_threads(1);
    // The deleter closes LibRaw on every return below, whether it failed or succeeded.
    std::unique_ptr<libraw_data_t, RawDeleter> raw(libraw_init(0));
    if (!raw)
        return Error(ErrorCode::Unreadable, "cannot be decoded: out of memory");
    libraw_set_progress_handler(raw.get(), OnRawProgress, &relay);
    int status = libraw_open_buffer(raw.get(), const_cast<unsigned char*>(data), size);
    if (status != LIBRAW_SUCCESS)
        return Error(ErrorCode::Unreadable,
                     std::string("is not a readable camera raw file: ") + libraw_strerror(status));
    // Coder and depth are set before the ping branch, so a ping answers them too.
    picture.coder = "RAW";
    picture.depth = 16;
    if (ping) {
        libraw_adjust_sizes_info_only(raw.get());
        picture.width = raw->sizes.iwidth;
        picture.height = raw->sizes.iheight;
        if (picture.width == 0 || picture.height == 0)
            return Error(ErrorCode::Unreadable, "holds no picture");
        return {};
    }
    raw->params.use_camera_wb = 1;
    libraw_set_output_bps(raw.get(), 16);
    status = libraw_unpack(raw.get());
    if (status == LIBRAW_SUCCESS)
        status = libraw_dcraw_process(raw.get());
    // Cancellation is checked before the status, so a run stopped from the progress hook reports
    // Cancelled rather than a decoding failure.
    if (relay.Cancelled())
        return Error::Cancelled();
    if (status != LIBRAW_SUCCESS)
        return Error(ErrorCode::Unreadable, std::string("cannot be decoded: ") + libraw_strerror(status));
    int error = 0;
    std::unique_ptr<libraw_processed_image_t, MemImageDeleter> image(libraw_dcraw_make_mem_image(raw.get(), &error));
    if (!image || image->type != LIBRAW_IMAGE_BITMAP || (image->colors != 3 && image->colors != 1))
        return Error(ErrorCode::Unreadable, std::string("cannot be decoded: ") + libraw_strerror(error));
    const char* map = image->colors == 3 ? "RGB" : "I";
    if (Error made = MagickFromPixels(image->width, image->height, map, image->bits, image->data, picture.image))
        return made;
    picture.width = image->width;
    picture.height = image->height;
    // The last report marks loading as complete.
    relay.Report(kLoadTag, 1, 1);
    return {};
}

} // namespace imaging
