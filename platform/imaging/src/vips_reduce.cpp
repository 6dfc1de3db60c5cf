#include "vips_reduce.h"

#include <dlfcn.h>
#include <memory>
#include <string>

#include <vips/vips.h>

#include "dl_bind.h"

namespace imaging {
namespace {

// libvips and the hundred libraries it links are mapped only once a
// picture needs reducing, not whenever this module loads (an SVG or a raw
// photo needs none of them).
struct Vips {
    decltype(&vips_init) init = nullptr;
    decltype(&vips_concurrency_set) concurrencySet = nullptr;
    decltype(&vips_cache_set_max) cacheSetMax = nullptr;
    decltype(&vips_image_new_from_memory) fromMemory = nullptr;
    decltype(&vips_reduce) reduce = nullptr;
    decltype(&vips_image_write_to_memory) toMemory = nullptr;
    decltype(&vips_error_buffer) errorBuffer = nullptr;
    decltype(&vips_error_clear) errorClear = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_free) free = nullptr;
    bool ready = false;
};

// libvips starts once per process. Each call runs on its conversion's
// thread alone (the conversions are the parallel work) and nothing is
// cached between calls.
const Vips& StartVips()
{
    static const Vips vips = [] {
        Vips v;
        void* library = dlopen("libvips.so.42", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library)
            return v;
        const bool bound =
            Bind(library, "vips_init", v.init) && Bind(library, "vips_concurrency_set", v.concurrencySet) &&
            Bind(library, "vips_cache_set_max", v.cacheSetMax) &&
            Bind(library, "vips_image_new_from_memory", v.fromMemory) && Bind(library, "vips_reduce", v.reduce) &&
            Bind(library, "vips_image_write_to_memory", v.toMemory) &&
            Bind(library, "vips_error_buffer", v.errorBuffer) && Bind(library, "vips_error_clear", v.errorClear) &&
            Bind(library, "g_object_unref", v.unref) && Bind(library, "g_free", v.free);
        if (!bound || v.init("TvmImageCodecs") != 0)
            return v;
        v.concurrencySet(1);
        v.cacheSetMax(0);
        v.ready = true;
        return v;
    }();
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
                    unsigned outHeight, std::vector<uint8_t>& out)
{
    const Vips& vips = StartVips();
    if (!vips.ready)
        return Error(ErrorCode::Unsupported, "cannot be resized: libvips cannot be loaded");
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
