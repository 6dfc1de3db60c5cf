#pragma once
// The title bar as the main window hosts it, on the headless backend: a host
// window with the caption part, the replacement account module (its answers
// and the calls it was asked), the start-up channel with a client reading
// it, the desktop recording what it opens, and every dialog answered from a
// script as it opens.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caption/part_caption_ovs.h"
#include "line_socket_client.h"
#include "recording_desktop.h"
#include "service_setting_override.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "startup/startup_anim_pipe.h"
#include "temp_dir.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/kit_engine_ui.h"
#include "vip_stand_in.h"

class SDlgWke;

namespace captiontest {

// The main window's stand-in: the caption part as the main window builds
// it, and the messages the title bar posts to its window.
class CaptionHost : public SOUI::SDlgBaseWnd {
public:
    CaptionHost();
    ~CaptionHost() override;
    // Creates the window (hidden) and builds the title bar; its OnPartInit
    // runs before this returns.
    bool Build();
    SPartCaptionOvs* Caption() const { return m_caption; }

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // WM_CAPTION_STARTUP, WM_UPDATE_LAUNCHED and WM_CLOSE as they arrived
    // (a close is only noted).
    std::vector<UINT> arrived;

private:
    SPartCaptionOvs* m_caption = nullptr;
};

// A dialog as it was shown.
struct ShownDialog {
    std::string kind;                // "tip", "web" or "menu"
    int pageKind = 0;                // web pages
    std::vector<std::wstring> lines; // tips: the text lines; menus: the items
    std::vector<int> ids;            // menus: the item ids
    std::wstring ok;
    std::wstring cancel;
    HWND hwnd = nullptr;
};

class CaptionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the host and its title bar with the module answering `fixture`;
    // the start-up channel's client is connected first.
    void Start(const std::string& fixture = "{}");
    // Destroys the host, the account bridge and the channel.
    void Stop();
    // The lines the channel carried so far (reads until the channel's end
    // once it is closed).
    std::vector<std::string> PipeLines();
    // The module's calls without their arguments ("Export.2", ...).
    std::vector<std::wstring> CallNames() const;
    std::vector<std::wstring> Calls() const { return vip.Calls(); }
    // The answers of the account module from now on (the calls so far are forgotten).
    void Answer(const std::string& fixture) { vip.UseFixture(fixture); }
    // Serves the host's pending messages.
    void Pump() { backend->Pump(); }
    SOUI::SWindow* Child(const wchar_t* name) const;
    // The text a control shows.
    std::wstring Shown(const wchar_t* name) const;
    bool WritePng(const std::string& name);

    // How each dialog is answered: tips and web pages take the next code of
    // their queue (tips: 2 when none is left, web pages: 1), or run the
    // step given for web pages; a menu is dismissed.
    std::deque<INT_PTR> tipAnswers;
    std::deque<INT_PTR> webAnswers;
    std::function<void(SDlgWke&)> webStep;
    std::function<void(HWND)> menuStep;
    std::vector<ShownDialog> shown;
    std::vector<std::vector<std::wstring>> spawns;

    std::unique_ptr<SOUI::SApplication> app;
    SOUI::CKitEngineUi engineUi;
    SOUI::SHeadlessBackend* backend = nullptr;
    RecordingDesktop desktop;
    TempDir dir;
    VipStandIn vip;
    std::unique_ptr<CaptionHost> host;
    std::unique_ptr<CStartupAnimPipe> pipe;
    std::unique_ptr<LineSocketClient> client;
    std::vector<std::string> pipeLines;
    // The services' settings for every case.
    ServiceSettingOverride appBase{"BVHEIC_APP_BASE_URL", "https://account.test/"};
    ServiceSettingOverride serviceBase{"BVHEIC_SERVICE_BASE_URL", "https://api.test/"};
    ServiceSettingOverride productPage{"BVHEIC_PRODUCT_PAGE_URL", "https://product.test/heic/"};
    ServiceSettingOverride secret{"BVHEIC_APP_SECRET", "S3cretS3cretS3cretS3"};
    ServiceSettingOverride key{"BVHEIC_APP_KEY", "0123456789abcdef0123456789abcdef"};

private:
    void OnModal(HWND hwnd);
};

// The host of a native window, null for none.
SOUI::SHostWnd* HostOf(HWND hwnd);

} // namespace captiontest
