/*
 * Carries out the enable switch and the loads. A load first checks its generation and drops the
 * old picture under the mutex, then reads and decodes outside it. It stores the result only if the
 * bitmap is still enabled and the generation still current. GetBitmap and the shape accessors take
 * the same mutex, so the picture pointer is read and replaced under one lock.
 */
#include "uikit/async_bitmap.h"

#include <fstream>

#include "text/convert.h"

namespace SOUI {

void CASyncBitmap::SetEnabled(bool enabled)
{
    // Stored before the lock is taken, so a Store that has not yet locked sees the bitmap disabled
    // and refuses.
    m_enabled.store(enabled);
    if (!enabled) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bitmap = nullptr;
        Remove(ASYNC_BITMAP_LOADED);
    }
}

SBitmap* CASyncBitmap::GetBitmap()
{
    if (!m_enabled.load())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    // The extra reference lets the caller keep drawing the picture after a later load or a disable
    // replaces m_bitmap.
    if (m_bitmap)
        m_bitmap->AddRef();
    return m_bitmap;
}

int CASyncBitmap::GetShape()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_shape;
}

void CASyncBitmap::SetShape(int shape)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_shape = shape;
}

bool CASyncBitmap::BeginLoad(std::uint32_t generation)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!IsCurrent(generation))
        return false;
    m_bitmap = nullptr;
    Remove(ASYNC_BITMAP_LOADED);
    return true;
}

bool CASyncBitmap::Store(SAutoRefPtr<SBitmap> picture, std::uint32_t generation)
{
    // The crop runs outside the lock: painting waits on it.
    if (picture && GetShape() == Circle)
        picture = AdoptRef(RoundCrop(picture));
    std::lock_guard<std::mutex> lock(m_lock);
    // Checked again under the lock, because the bitmap can be disabled, or the address changed,
    // while decoding ran.
    if (!m_enabled.load() || !IsCurrent(generation))
        return false;
    m_bitmap = picture;
    return true;
}

bool CASyncBitmap::LoadFromFile(const std::wstring& path, std::uint32_t generation)
{
    if (!m_enabled.load() || !BeginLoad(generation))
        return false;
    std::ifstream in(UnicodeToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    std::string bytes;
    char chunk[64 << 10];
    // The loop also takes the last short chunk, for which read fails but gcount is nonzero. The
    // size check stops an endless file once just over kMaxPictureBytes have been read.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, size_t(in.gcount()));
        if (bytes.size() > kMaxPictureBytes)
            return false;
    }
    SAutoRefPtr<SBitmap> picture = AdoptRef(SBitmap::LoadFromMemory(bytes, kMaxPicturePixels));
    if (!picture)
        return false;
    return Store(picture, generation);
}

bool CASyncBitmap::LoadFromMemory(const std::string& bytes, std::uint32_t generation)
{
    if (!m_enabled.load() || !BeginLoad(generation) || bytes.empty())
        return false;
    // Oversized bytes store no picture yet still count as a finished load, while LoadFromFile
    // returns false for an oversized file.
    if (bytes.size() > kMaxPictureBytes)
        return Store(nullptr, generation);
    return Store(AdoptRef(SBitmap::LoadFromMemory(bytes, kMaxPicturePixels)), generation);
}

SBitmap* CASyncBitmap::RoundCrop(SBitmap* image)
{
    const CSize size = image->Size();
    SBitmap* round = SBitmap::Create(size.cx, size.cy);
    SRenderTarget rt(round);
    // The clip ellipse spans the whole picture, so the corners outside it are never drawn on.
    const CRect all(CPoint(), size);
    rt.PushClipEllipse(all);
    rt.DrawBitmap(all, image, all, BitmapMode::Unscaled);
    rt.PopClip();
    return round;
}

} // namespace SOUI
