// Icons: choosing a frame of an ICO file by size.
#include <cstring>

#include "soui/render.h"

namespace SOUI {

namespace {

std::uint32_t Le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The bytes of the ICO frame nearest to `size` as a one-frame ICO file (or
// the frame's PNG data); empty when `data` is not a well-formed ICO file.
std::string PickIcoFrame(const std::string& data, int size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < 6 || Le16(p) != 0 || Le16(p + 2) != 1)
        return {};
    const unsigned count = Le16(p + 4);
    if (count == 0 || data.size() < 6 + 16ull * count)
        return {};
    int best = -1, bestWidth = 0;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* e = p + 6 + 16 * i;
        const int width = e[0] == 0 ? 256 : e[0];
        const std::uint64_t bytes = Le32(e + 8), offset = Le32(e + 12);
        if (offset + bytes > data.size() || bytes == 0)
            continue;
        const bool fits = width >= size, bestFits = bestWidth >= size;
        if (best < 0 || (fits && (!bestFits || width < bestWidth)) || (!fits && !bestFits && width > bestWidth)) {
            best = static_cast<int>(i);
            bestWidth = width;
        }
    }
    if (best < 0)
        return {};
    const unsigned char* e = p + 6 + 16 * best;
    const std::string frame = data.substr(Le32(e + 12), Le32(e + 8));
    if (frame.rfind("\x89PNG", 0) == 0)
        return frame;
    std::string one(reinterpret_cast<const char*>(p), 6);
    one[4] = 1;
    one[5] = 0;
    std::string entry(reinterpret_cast<const char*>(e), 16);
    const std::uint32_t offset = 22;
    std::memcpy(entry.data() + 12, &offset, 4); // little-endian host
    return one + entry + frame;
}

} // namespace

SBitmap* SBitmap::Scaled(int width, int height) const
{
    SBitmap* out = Create(width, height);
    if (out == nullptr)
        return nullptr;
    cairo_t* cr = cairo_create(out->Surface());
    cairo_scale(cr, static_cast<double>(width) / Width(), static_cast<double>(height) / Height());
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

SBitmap* SBitmap::LoadIcon(const std::string& data, int size)
{
    if (size <= 0)
        return nullptr;
    const std::string frame = PickIcoFrame(data, size);
    SAutoRefPtr<SBitmap> image = AdoptRef(LoadFromMemory(frame.empty() ? data : frame));
    if (!image)
        return nullptr;
    if (image->Width() == size && image->Height() == size) {
        image->AddRef();
        return image;
    }
    return image->Scaled(size, size);
}

} // namespace SOUI
