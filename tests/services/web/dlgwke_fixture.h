#pragma once
// The web page dialog as the title bar runs it: the program's resources and
// English pack on the headless backend and its manual clock, a main window
// registered with the modal stack, the replacement account module answering
// the account bridge, and desktop services that record what is opened and
// copied, and the fake web engine, bound as the program binds the engine. A
// recording web view stands in for "wkeWebkit": the real control, which also
// keeps the attributes the dialog sets on it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/account_mgr.h"
#include "app_resources.h"
#include "controls/register_service_controls.h"
#include "fake_wke.h"
#include "program_ui_setup.h"
#include "recording_desktop.h"
#include "service_setting_override.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "soui/values.h"
#include "uikit/mgr_modal_stack.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"
#include "vip_stand_in.h"
#include "web/dlg_wke.h"
#include "web/page_functions.h"
#include "web/wke_engine.h"
#include "web/wke_events.h"
#include "web/wke_webkit.h"
#include "win/timer.h"
#include "win/utf8.h"

namespace SOUI {

// The web view with a record of the attributes set on it at run time.
class RecordingWebkit : public SWkeWebkit {
    SOUI_CLASS_NAME(SWkeWebkit, L"wkeWebkit")
public:
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override
    {
        if (!loading)
            attributes.emplace_back(name, value);
        return SWkeWebkit::SetAttribute(name, value, loading);
    }
    // The values set for `name`, oldest first.
    std::vector<std::wstring> Values(const std::wstring& name) const
    {
        std::vector<std::wstring> values;
        for (const auto& [n, v] : attributes)
            if (n == name)
                values.push_back(v);
        return values;
    }
    std::wstring Last(const std::wstring& name) const
    {
        const auto values = Values(name);
        return values.empty() ? L"(none)" : values.back();
    }

    std::vector<std::pair<std::wstring, std::wstring>> attributes;
};

} // namespace SOUI

using SOUI::RecordingWebkit;

inline constexpr wchar_t kPagesBase[] = L"https://pages.test/";

class WkeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        ASSERT_TRUE(engine.Loaded());
        ASSERT_TRUE(LoadWkeEngine());
        // Sizes count in device-independent pixels, as in the program.
        m_unit = SOUI::GetDefaultLayoutUnit();
        SOUI::SetDefaultLayoutUnit(SOUI::SLayoutSize::dp);
        app = std::make_unique<SOUI::SApplication>();
        ASSERT_TRUE(LoadProgramUi(*app));
        app->GetFactory().Register(
            L"wkeWebkit", SOUI::ObjectKind::Window, [] { return static_cast<SOUI::SObject*>(new RecordingWebkit); },
            L"window", true);

        backend = &SOUI::HeadlessBackend();
        backend->SetModalHook(nullptr);
        backend->SetMonitorScale(100);
        backend->SetCanBlendWindows(true);
        SOUI::SetDesktopServices(&desktop);

        SetLogSwitch(L"0");
        AccountInitTexts texts;
        texts.settings.appBaseUrl = kPagesBase;
        CBLLAccountMgr::GetInstance()->Init(texts);
        SetRegisterPath(L"Index/UserLogin/DoRegister?");
        account.ClearCalls();

        ASSERT_NE(mainWnd.Create(nullptr, 0, 0, 900, 600), nullptr);
        mainWnd.ShowWindow(SW_SHOWNORMAL);
        CMgrModalStack::GetInstance()->AddWindow(mainWnd.m_hWnd);
        backend->Pump();
    }
    void TearDown() override
    {
        EXPECT_TRUE(CMgrModalStack::GetInstance()->IsEmpty()) << "a dialog stayed on the modal stack";
        CMgrModalStack::GetInstance()->RemoveWindow(mainWnd.m_hWnd);
        mainWnd.DestroyWindow();
        backend->SetModalHook(nullptr);
        backend->SetMonitorScale(100);
        backend->Pump();
        SOUI::SetDesktopServices(nullptr);
        SetRegisterPath(L"Index/UserLogin/DoRegister?");
        app.reset();
        WkeShutdown();
        SOUI::SetDefaultLayoutUnit(m_unit);
        win::UseManualClock(false);
    }

    // The account module's answer to "are usage records sent".
    void SetLogSwitch(const wchar_t* value)
    {
        Json::Value fixture;
        fixture["userId"] = "u-4711";
        fixture["signedIn"] = true;
        fixture["logSwitch"] = win::ToUtf8(value);
        account.UseFixture(Json::writeString(Json::StreamWriterBuilder(), fixture));
    }
    // (kind, JSON) of each usage record the account module took.
    std::vector<std::pair<std::wstring, std::wstring>> UsageRecords() const
    {
        std::vector<std::pair<std::wstring, std::wstring>> records;
        for (const std::wstring& call : account.Calls())
            if (call.starts_with(L"Log.3(")) {
                const Json::Value args = CallArgs(call);
                records.emplace_back(win::FromUtf8(args[0].asString()), win::FromUtf8(args[1].asString()));
            }
        return records;
    }
    // The calls of one operation ("Web.9"), as argument arrays.
    std::vector<Json::Value> CallsOf(const std::wstring& op) const
    {
        std::vector<Json::Value> calls;
        for (const std::wstring& call : account.Calls())
            if (call.starts_with(op + L"("))
                calls.push_back(CallArgs(call));
        return calls;
    }

    // Runs `dlg` with page `kind` as the title bar does; `act` runs inside its
    // modal loop. A system close queued behind the act ends it if the act did not.
    INT_PTR Run(SDlgWke& dlg, int kind, const std::function<void(HWND)>& act)
    {
        dlg.SetPageKind(kind);
        backend->SetModalHook([&](HWND h) {
            if (h != dlg.m_hWnd)
                return;
            backend->Pump();
            dlg.UpdateWindow();
            act(h);
            PostMessageW(h, WM_CLOSE, 0, 0);
        });
        const INT_PTR code = dlg.DoModalTop();
        backend->SetModalHook(nullptr);
        return code;
    }
    // Posts a message to the dialog and serves it.
    void Post(HWND h, UINT msg, int wParam)
    {
        PostMessageW(h, msg, static_cast<WPARAM>(static_cast<INT_PTR>(wParam)), 0);
        backend->Pump();
    }
    static RecordingWebkit* Web(SDlgWke& dlg)
    {
        return dynamic_cast<RecordingWebkit*>(dlg.FindChildByName(L"wke_test"));
    }
    static bool Shown(SDlgWke& dlg, const wchar_t* name)
    {
        SOUI::SWindow* w = dlg.FindChildByName(name);
        return w != nullptr && w->IsVisible();
    }
    static SOUI::CSize Size(SDlgWke& dlg) { return dlg.GetWindowRect().Size(); }
    // `size` plus the root's padding on each side, at the dialog's scale.
    static SOUI::CSize Padded(SDlgWke& dlg, SOUI::CSize size)
    {
        const SOUI::CRect pad = dlg.GetRoot()->GetPadding();
        return SOUI::CSize(size.cx + pad.left + pad.right, size.cy + pad.top + pad.bottom);
    }
    void Click(SDlgWke& dlg, SOUI::SWindow* w)
    {
        ASSERT_NE(w, nullptr);
        dlg.UpdateWindow();
        backend->InjectClick(dlg.m_hWnd, w->GetWindowRect().CenterPoint());
        backend->Pump();
    }
    // The error panel's control of that name (the caption has a close button too).
    static SOUI::SWindow* InErrorPanel(SDlgWke& dlg, const wchar_t* name)
    {
        SOUI::SWindow* panel = dlg.FindChildByName(L"wnd_error");
        return panel != nullptr ? panel->FindChildByName(name) : nullptr;
    }

    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
    // The account service's pages are where the account bridge's are.
    ServiceSettingOverride serviceBase{"BVHEIC_APP_BASE_URL", win::ToUtf8(kPagesBase)};
    RecordingDesktop desktop;
    VipStandIn account;
    FakeWke engine;
    SOUI::SHostWnd mainWnd;

private:
    SOUI::SLayoutSize::Unit m_unit = SOUI::SLayoutSize::dp;
};
