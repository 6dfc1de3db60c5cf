#pragma once
// The ad bridge between the bottom bar and the ad module: the module's
// status goes into the ad page, and the page's "adClick" calls go to the
// module.
//
// IBLLAdvertiseUI: the bottom bar as the bridge sees it.
// CBLLAdvertiseUI: the callback the module is given. OnAdStatus comes on a
// thread of the module's choosing and hands the script to the main window by
// a blocking WM_COPYDATA, so the script is run before it returns.

#include <atomic>
#include <mutex>

#include "bottom/adv_loader.h"
#include "modules/wke_api.h"
#include "win/types.h"

class IBLLAdvertiseUI {
public:
    // The page reported a click: the module learns the signed-in user.
    virtual void OnAdClick() = 0;
    // Whether `view` is the engine view of the ad page (page functions act
    // only for the page they were bound for).
    virtual bool IsAdPage(wkeWebView view) const = 0;

protected:
    ~IBLLAdvertiseUI() = default;
};

class CBLLAdvertiseUI final : public IBLLAdvertiseMgrInterface {
public:
    // Loads the module (or ends the process), creates its ad manager and
    // registers this bridge with it.
    CBLLAdvertiseUI();
    // Detaches, then releases the manager and unloads the module.
    ~CBLLAdvertiseUI() override;
    CBLLAdvertiseUI(const CBLLAdvertiseUI&) = delete;
    CBLLAdvertiseUI& operator=(const CBLLAdvertiseUI&) = delete;

    void OnAdStatus(const wchar_t* status) override;
    // Binds the page function "adClick" to this bridge; true.
    bool BindAdClick() override;

    void SetTargetWindow(HWND target);
    void SetOwner(IBLLAdvertiseUI* owner);
    // Asks the module for its ad manager again and registers this bridge with
    // it; the owner is forgotten until it is set again.
    void Register();
    IBLLAdvertiseMgr* GetMgr() const { return m_mgr; }

    // Stops delivering: no status is sent from now on, and a status under way
    // is delivered first (this thread serves it while it waits), so that the
    // module can then be released without waiting on a send nobody serves.
    // Call on the target window's thread.
    void Detach();

private:
    static jsValue OnJsAdClick(jsExecState state, void* param);

    HWND m_target = nullptr;
    IBLLAdvertiseUI* m_owner = nullptr;
    IBLLAdvertiseMgr* m_mgr = nullptr;
    std::mutex m_lock;
    bool m_detached = false;
    std::atomic<int> m_sending{0};
    std::atomic<DWORD> m_waitingThread{0};
    // Last, so that the module is released before anything above goes.
    CBLLAdvertiseMgrLoader m_loader;
};
