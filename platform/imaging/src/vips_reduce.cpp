#include "vips_reduce.h"

#include <memory>
#include <string>

#include <vips/vips.h>

#include "late_binding.h"

namespace imaging {
namespace {

// libvips and the hundred libraries it links are mapped only once a
// picture needs reducing, not whenever this module loads (an SVG or a raw
// photo needs none of them).
struct Vips : LateLibrary {
    LATE_FUNCTION(init, vips_init);
    LATE_FUNCTION(concurrencySet, vips_concurrency_set);
    LATE_FUNCTION(cacheSetMax, vips_cache_set_max);
    LATE_FUNCTION(fromMemory, vips_image_new_from_memory);
#pragma GCC diagnostic push
    // Its sentinel attribute stays behind in a template argument; the calls
    // here end their lists with the null it asks for.
#pragma GCC diagnostic ignored "-Wignored-attributes"
    LATE_FUNCTION(reduce, vips_reduce);
#pragma GCC diagnostic pop
    LATE_FUNCTION(toMemory, vips_image_write_to_memory);
    LATE_FUNCTION(errorBuffer, vips_error_buffer);
    LATE_FUNCTION(errorClear, vips_error_clear);
    LATE_FUNCTION(unref, g_object_unref);
    LATE_FUNCTION(free, g_free);
    bool ready = false;
    std::string failure; // why it is not ready
};

// libvips starts once per process. Each call runs on its conversion's
// thread alone (the conversions are the parallel work) and nothing is
// cached between calls.
const Vips& StartVips()
{
    static Vips vips;
    static const bool started = [] {
        if (Error error = vips.Open("libvips.so.42")) {
            vips.failure = error.Reason();
            return false;
        }
        if (vips.init("TvmImageCodecs") != 0) {
            vips.failure = "libvips cannot start";
            return false;
        }
        vips.concurrencySet(1);
        vips.cacheSetMax(0);
        return vips.ready = true;
    }();
    (void)started;
    return vips;
}

std::string VipsFailure(const Vips& vips)
{
    std::string text = vips.errorBuffer();
    vips.errorClear();
    return text.empty() ? "libvips gave no reason" : text;
}

} // namespace

Error ReduceLanczos(const uint8_t* pixels, unsigned width, unsigned height, int channels, unsigned outWidth,
                    unsigned outHeight, PixelBuffer& out)
{
    const Vips& vips = StartVips();
    if (!vips.ready)
        return Error(ErrorCode::Unsupported, "cannot be resized: " + vips.failure);
    if (outWidth == 0 || outHeight == 0 || outWidth > width || outHeight > height)
        return Error(ErrorCode::InvalidArgument, "cannot be reduced to a larger size");
    auto unref = [&](VipsImage* image) {
        if (image)
            vips.unref(image);
    };
    std::unique_ptr<VipsImage, decltype(unref)> in(vips.fromMemory(pixels, size_t(width) * height * channels,
                                                                   int(width), int(height), channels,
                                                                   VIPS_FORMAT_UCHAR),
                                                   unref);
    if (!in)
        return Error(ErrorCode::TooLarge, "cannot be resized: " + VipsFailure(vips));
    VipsImage* made = nullptr;
    // The shrink factors give the exact sides: libvips rounds width / factor.
    if (vips.reduce(in.get(), &made, double(width) / outWidth, double(height) / outHeight, "kernel",
                    VIPS_KERNEL_LANCZOS3, nullptr))
        return Error(ErrorCode::TooLarge, "cannot be resized: " + VipsFailure(vips));
    std::unique_ptr<VipsImage, decltype(unref)> reduced(made, unref);
    if (unsigned(reduced->Xsize) != outWidth || unsigned(reduced->Ysize) != outHeight)
        return Error(ErrorCode::InvalidArgument, "cannot be resized to the size asked for");
    size_t size = 0;
    void* memory = vips.toMemory(reduced.get(), &size);
    if (!memory)
        return Error(ErrorCode::TooLarge, "cannot be resized: " + VipsFailure(vips));
    const auto* bytes = static_cast<const uint8_t*>(memory);
    out.assign(bytes, bytes + size);
    vips.free(memory);
    return {};
}

} // namespace imaging
