// The account pages as a user sees them: the web page dialog of the kinds
// "login", "user centre" and "about" on a real desktop (a private X server),
// drawn by the real web engine from a page the account bridge's address
// leads to, here a local HTTP server standing in for the account service.

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "account/account_mgr.h"
#include "app_resources.h"
#include "controls/register_service_controls.h"
#include "program_ui_setup.h"
#include "screenshot.h"
#include "service_setting_override.h"
#include "soui/app.h"
#include "soui/values.h"
#include "soui_gtk/desktop.h"
#include "test_server.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"
#include "vip_stand_in.h"
#include "wait.h"
#include "web/dlg_wke.h"
#include "web/wke_engine.h"
#include "web/wke_webkit.h"
#include "win/utf8.h"
#include "xvfb_server.h"

namespace {

// A page of the service at its kind's size.
std::string ServicePage(int width, int height, const std::string& title)
{
    return R"html(<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;width:)html" +
           std::to_string(width) + "px;height:" + std::to_string(height) +
           R"html(px;background:#f2c14e;font-family:sans-serif;color:#1f2329}
</style></head><body><h1 style="margin:40px">)html" +
           title + R"html(</h1><p style="margin:40px">Version 3.6.5</p></body></html>)html";
}

class AboutPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = new XvfbServer("1280x800x24", testsupport::kWaitBound);
        if (!s_server->Display().empty()) {
            setenv("DISPLAY", s_server->Display().c_str(), 1);
            setenv("GSETTINGS_BACKEND", "memory", 1);
            s_desktop = SOUI::UseDesktopBackend();
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_desktop) << "no desktop on the private X server";
        ASSERT_TRUE(LoadWkeEngine());
        m_unit = SOUI::GetDefaultLayoutUnit();
        SOUI::SetDefaultLayoutUnit(SOUI::SLayoutSize::dp);
        app = std::make_unique<SOUI::SApplication>();
        ASSERT_TRUE(LoadProgramUi(*app));
    }
    void TearDown() override
    {
        app.reset();
        WkeShutdown();
        SOUI::SetDefaultLayoutUnit(m_unit);
    }

    static inline XvfbServer* s_server = nullptr;
    static inline bool s_desktop = false;
    std::unique_ptr<SOUI::SApplication> app;
    VipStandIn account;
    SOUI::SLayoutSize::Unit m_unit = SOUI::SLayoutSize::px;
};

// What the check inside the dialog's loop saw.
struct AboutCheck {
    SDlgWke* dialog = nullptr;
    gint64 deadline = 0;
    bool sawPage = false;
    bool done = false;
    std::string screenshot;
    std::string error;
};

// The page's yellow at the dialog's centre, as the X server shows it.
bool PageOnScreen(const SDlgWke& dialog, const std::string& file)
{
    const SOUI::CRect rc = dialog.GetWindowRect();
    // The engine's own pixels first: the screen is read (which holds up the
    // loop the engine draws through) only once the page is drawn there.
    const auto* pixels = SOUI::SWkeWebkit::FromView(dialog.GetWebView()) != nullptr
                             ? static_cast<const wkeViewPixels*>(Wke().wkeGetViewDC(dialog.GetWebView()))
                             : nullptr;
    if (rc.Width() <= 400 || pixels == nullptr || pixels->width < 2 || pixels->height < 2)
        return false; // still the loading panel, or nothing drawn yet
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels->data + (pixels->height / 2) * pixels->stride);
    if (row[pixels->width / 2] != 0xFFF2C14Eu)
        return false;
    const SOUI::CPoint centre = dialog.ClientToScreen(SOUI::CPoint(rc.Width() / 2, rc.Height() / 2));
    std::string error;
    const std::optional<Screenshot> shot = Screenshot::Take(file, error);
    return shot && shot->At(centre.x, centre.y) == Rgb{242, 193, 78};
}

gboolean CheckAbout(gpointer data)
{
    auto* check = static_cast<AboutCheck*>(data);
    if (PageOnScreen(*check->dialog, check->screenshot)) {
        check->sawPage = true;
        check->done = true;
        check->dialog->EndDialog(1);
        return G_SOURCE_REMOVE;
    }
    if (g_get_monotonic_time() > check->deadline) {
        check->done = true;
        check->dialog->EndDialog(2);
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

TEST_F(AboutPageTest, EachAccountPageFromTheServiceIsDrawnInTheDialogAtItsSize)
{
    httptest::TestServer web;
    // The service's own origin: the only one the web view shows.
    ServiceSettingOverride appBase{"BVHEIC_APP_BASE_URL", web.url("/")};
    struct Case {
        int kind;
        std::string path;
        std::string page;
        std::string screenshot;
    };
    const Case cases[] = {
        {1, "/Index/UserLogin/DoMergeLogin", ServicePage(400, 480, "Sign in"), "login_page.png"},
        {4, "/Index/UserLogin/UserCenterNew", ServicePage(460, 560, "Your account"), "user_center_page.png"},
        {5, "/Index/UserLogin/About", ServicePage(750, 470, "About Brivano HEIC to JPG Converter"), "about_page.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        web.on(c.path, [page = c.page](const httptest::Request&) {
            httptest::Response response;
            response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            response.body = page;
            return response;
        });
        AccountInitTexts texts;
        texts.settings.appBaseUrl = win::FromUtf8(web.url("/"));
        CBLLAccountMgr::GetInstance()->Init(texts);

        SDlgWke dialog;
        dialog.SetPageKind(c.kind);
        AboutCheck check;
        check.dialog = &dialog;
        check.deadline = g_get_monotonic_time() + std::chrono::microseconds(testsupport::kWaitBound).count();
        check.screenshot = std::string(ABOUT_TEST_OUTPUT_DIR) + "/" + c.screenshot;
        const guint source = g_timeout_add(500, CheckAbout, &check);
        // The main window the dialog opens over, as the title bar's dialogs do.
        SOUI::SDlgBaseWnd owner(L"");
        ASSERT_NE(owner.Create(nullptr, 0, 0, 1000, 660), nullptr);
        owner.ShowWindow(SW_SHOWNORMAL);
        const INT_PTR code = dialog.DoModal(owner.m_hWnd);
        if (!check.done)
            g_source_remove(source);

        EXPECT_TRUE(check.sawPage) << "the page was not drawn in the dialog";
        EXPECT_EQ(code, 1);
        EXPECT_EQ(web.count(c.path), 1u);
        owner.DestroyWindow();
        CBLLAccountMgr::DestroyInstance();
    }
}

} // namespace
