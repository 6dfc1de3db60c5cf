#pragma once
// SPartBottom: the code behind the main window's bottom bar (the part
// "part_bottom"): the product's web site, customer support, the version with
// an update button when a newer version is known, and the ad area, a web view
// ("ui_ad") whose page talks to the ad module through the ad bridge.

#include <string>
#include <utility>
#include <vector>

#include "bottom/advertise_ui.h"
#include "uikit/ctrl_part.h"

namespace SOUI {
class SWkeWebkit;
}

class SPartBottom : public SOUI::ISCtrlPartHandler, public IBLLAdvertiseUI {
public:
    // Loads the ad module (the process ends without it) and registers the bridge.
    SPartBottom(SOUI::SHostWnd* host, SOUI::SCtrlPart* part);
    ~SPartBottom() override;

    void OnPartInit() override;
    void OnPartCommand(UINT, UINT, HWND) override {}
    LRESULT OnPartMessage(UINT, WPARAM, LPARAM) override { return 0; }
    // Runs the ad status script (COPYDATA_AD_STATUS) in the ad page.
    void OnPartCopyData(HWND sender, COPYDATASTRUCT* data) override;

    virtual bool OnCustomerButton();
    // Asks the main window for the update check (its menu command 4).
    virtual bool OnUpdateButton();

    void OnAdClick() override;
    bool IsAdPage(wkeWebView view) const override;

    CBLLAdvertiseUI& GetAdBridge() { return m_adBridge; }
    // The ad view while it exists; null without an ad area.
    SOUI::SWkeWebkit* GetAdView() const;

protected:
    SPartBottom(SOUI::SHostWnd* host, SOUI::SCtrlPart* part, bool adArea);

private:
    void SetupAdArea();
    // The engine view of the ad page; null without one.
    wkeWebView AdWebView() const;
    bool OnAdViewNotify(SOUI::EventArgs* args);
    HWND HostHwnd() const;
    // Subscribes `handler` and remembers it, so that it goes with this part.
    void Subscribe(SOUI::SWindow* control, int eventId, SOUI::EventHandler handler);

    SOUI::SWindow* m_btnWeb = nullptr;
    SOUI::SWindow* m_btnCustomer = nullptr;
    SOUI::SWindow* m_btnUpdate = nullptr;
    SOUI::SWindow* m_version = nullptr;
    bool m_adArea = true;
    SOUI::SWkeWebkit* m_adView = nullptr;
    SOUI::SWND m_adViewSwnd = 0;
    // (control, subscription) of each handler subscribed on a control.
    std::vector<std::pair<SOUI::SWND, int>> m_subscriptions;
    CBLLAdvertiseUI m_adBridge;
};
