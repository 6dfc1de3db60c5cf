#pragma once
// CLoadFile: one load of an image control's picture, run on the control's
// task pool. A "file:///" address is read from disk; any other address is
// fetched with the HTTP client (certificates checked). On success, unless
// cancelled or superseded by a newer address, it posts WM_IMGEX_LOADED to
// the host window with lParam the control's handle (SWND): the receiver
// looks the control up by that handle, so a control destroyed meanwhile is
// simply not found.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "soui/types.h"
#include "task/task.h"
#include "uikit/async_bitmap.h"

namespace SOUI {

// An image control's picture has been loaded (wParam 0, lParam the control's SWND).
inline constexpr UINT WM_IMGEX_LOADED = 11025;

class CLoadFile : public ITask {
public:
    struct Params {
        std::wstring url;
        HWND host = nullptr;
        std::shared_ptr<CASyncBitmap> bitmap;
        SWND control = 0;
        std::uint32_t generation = 0;
        int connectTimeoutMs = 3000;
        int sendTimeoutMs = 3000;
        int receiveTimeoutMs = 3000;
        int attempts = 3;
    };

    explicit CLoadFile(Params params);

    // Tries `Load` up to the attempt count, until one succeeds or the task is
    // cancelled; false at once for an attempt count below 1.
    bool Run() override;
    void Cancel() override { m_cancel.store(true); }
    // One attempt.
    bool Load();

    bool IsCancelled() const { return m_cancel.load(); }

private:
    // Cancelled, or the control has been given another address since.
    bool Stale() const { return IsCancelled() || !m_params.bitmap->IsCurrent(m_params.generation); }
    bool LoadLocal();
    bool LoadRemote();

    Params m_params;
    std::atomic<bool> m_cancel{false};
};

} // namespace SOUI
