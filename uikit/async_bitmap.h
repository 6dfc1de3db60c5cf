#pragma once
// CASyncBitmap: the picture an image control shares with its load tasks.
// Loads run on a worker and hand the picture over under the mutex, which
// painting holds while it draws. State bit 1 means loaded.
//
// Each address the control is given starts a new generation; a load stores
// its picture only while its generation is the current one, so a slow load
// of an earlier address never shows up after the address changed (or was
// cleared).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "soui/render.h"
#include "task/state_util.h"

namespace SOUI {

inline constexpr std::uint32_t ASYNC_BITMAP_LOADED = 1;

class CASyncBitmap : public CStateUtil {
public:
    enum Shape { Circle = 0, None = 1 };

    // More than an image control shows: refused before it is decoded, so
    // that an address like file:///dev/zero, or a small file that claims a
    // huge picture, costs next to nothing.
    static constexpr std::size_t kMaxPictureBytes = 16u << 20;
    static constexpr long long kMaxPicturePixels = 4096ll * 4096;

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    // Off drops the picture at once.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled.load(); }
    // None when not enabled, else the picture with a new reference (owned by the caller).
    SBitmap* GetBitmap();
    int GetShape();
    void SetShape(int shape);

    // Starts the generation of a new address and returns it.
    std::uint32_t NextGeneration() { return ++m_generation; }
    bool IsCurrent(std::uint32_t generation) const { return m_generation.load() == generation; }

    // Both drop the picture and then decode: false when the decoding failed,
    // the bitmap is disabled or `generation` is no longer current. The memory
    // form reports true for bytes that decode to no picture, as callers
    // count a body that arrived as a finished load. A picture beyond
    // kMaxPictureBytes or kMaxPicturePixels is refused before it is decoded.
    bool LoadFromFile(const std::wstring& path, std::uint32_t generation);
    bool LoadFromMemory(const std::string& bytes, std::uint32_t generation);

    // A copy of the picture cut to the ellipse that fills it; the corners are
    // transparent. The caller owns the reference.
    static SBitmap* RoundCrop(SBitmap* image);

private:
    // Drops the picture while the generation is current; false when it is not.
    bool BeginLoad(std::uint32_t generation);
    // Stores a decoded picture (cut to a circle when the shape asks for it)
    // while enabled and current; false when it was refused.
    bool Store(SAutoRefPtr<SBitmap> picture, std::uint32_t generation);

    std::mutex m_lock;
    std::atomic<bool> m_enabled{true};
    std::atomic<std::uint32_t> m_generation{0};
    SAutoRefPtr<SBitmap> m_bitmap;
    int m_shape = None;
};

} // namespace SOUI
