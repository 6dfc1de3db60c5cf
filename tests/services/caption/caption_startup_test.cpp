// The title bar's start-up: what the account module is asked and in which
// order, what the start-up animation is told, when the main window shows
// and whether the automatic update check runs, for each answer of the
// module; and how a started updater closes the window.

#include "caption_fixture.h"

#include <cstdint>
#include <cwchar>

#include "caption/caption_messages.h"
#include "soui/backend.h"
#include "uikit/dlg_tip.h"
#include "uikit/mgr_modal_stack.h"
#include "win/message_loop.h"
#include "win/window_state.h"

namespace captiontest {
namespace {

using Names = std::vector<std::wstring>;
using Lines = std::vector<std::string>;

// Joins the lists in the given order.
Names Concat(std::initializer_list<Names> parts)
{
    Names all;
    for (const Names& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Before the first pump the calls are init, start, the usage log (only when logSwitch is exactly
// "1", so "10" counts as off) and then auto login. Answering false shows the window at once and
// stops there. Answering true waits for WM_CAPTION_STARTUP, then shows the window and runs the
// update check.
TEST_F(CaptionTest, StartupFollowsTheAccountModulesAnswer)
{
    struct Case {
        const char* what;
        bool answer;
        const char* logSwitch;
    };
    const Case cases[] = {
        {"full start-up, usage log on", true, "1"},
        {"full start-up, usage log off", true, "0"},
        {"window at once, usage log on", false, "1"},
        {"window at once, usage log off", false, "10"},
    };
    // Positions follow from these lists: init fills 0 to 3 (calls[3] is Export.20), start fills 4
    // to 8, and the usage log, when on, fills 9 to 12.
    const Names init = {L"Export.5", L"Export.3", L"Product.13", L"Export.20"};
    const Names start = {L"Export.2", L"Export.14", L"Web.1", L"Product.30", L"Product.27"};
    const Names usageLog = {L"Log.8", L"Log.6", L"Log.1", L"Log.9"};
    const Names autoLogin = {L"User.23", L"User.34"};
    const Names updateCheck = {L"Product.1", L"Update.1"};
    const Lines firstHalf = {"state:服务信息加载中...", "progress:30", "state:用户信息加载中...", "progress:60"};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(std::string(R"({"useStartupSequence": )") + (c.answer ? "true" : "false") + R"(, "logSwitch": ")" +
              c.logSwitch + R"(", "latestVersion": "365"})");
        const HWND hwnd = host->m_hWnd;
        const bool usage = std::string(c.logSwitch) == "1";
        const Names beforeLoop = Concat({init, start, usage ? usageLog : Names{}, autoLogin});
        EXPECT_EQ(CallNames(), beforeLoop);
        const std::vector<std::wstring> calls = Calls();
        wchar_t mainWnd[48];
        // Export.2's argument is the host's window handle in hex. It is printed through uintmax_t
        // to match %jx.
        std::swprintf(mainWnd, 48, L"Export.2(0x%jx)",
                      static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(hwnd)));
        EXPECT_EQ(calls[4], mainWnd) << "the account module's messages go to the main window";
        // The secret and the addresses come from the services' settings.
        const Json::Value setup = CallArgs(calls[3]);
        EXPECT_EQ(setup[3].asString(), "S3cretS3cretS3cretS3");
        EXPECT_EQ(setup[4].asString(), "https://account.test/");
        EXPECT_EQ(CallArgs(calls[5]), CallArgs(L"x(\"https://api.test/\",0)")) << "the service base URL";
        // The two auto-login calls are always the last ones before the loop.
        EXPECT_EQ(calls[beforeLoop.size() - 2], L"User.23(\"1\")");
        EXPECT_EQ(calls[beforeLoop.size() - 1], L"User.34(true)");
        if (usage) {
            EXPECT_EQ(calls[9], L"Log.8(\"bv_pictrans_heic\")");
            EXPECT_EQ(calls[10], L"Log.6(\"0123456789abcdef0123456789abcdef\")");
            EXPECT_EQ(calls[12], L"Log.9(0)");
        }
        EXPECT_TRUE(CMgrModalStack::GetInstance()->IsWindowRegistered(hwnd));
        EXPECT_EQ(backend->GetTitle(hwnd), L"Brivano HEIC to JPG Converter");
        EXPECT_EQ(Shown(L"text_title"), L"Brivano HEIC to JPG Converter");

        // Without the second half, the pipe gets the first half, then progress 100 and the exit
        // line.
        if (!c.answer) {
            EXPECT_TRUE(IsWindowVisible(hwnd)) << "shown inside the initialisation";
            Pump();
            EXPECT_TRUE(host->arrived.empty()) << "no second half is posted";
            EXPECT_EQ(CallNames(), beforeLoop) << "no update check";
            Lines expected = firstHalf;
            expected.insert(expected.end(), {"progress:100", "exit:"});
            // PipeLines closes the pipe, so it comes last in the case.
            EXPECT_EQ(PipeLines(), expected);
        } else {
            EXPECT_FALSE(IsWindowVisible(hwnd)) << "shown only once the loop runs";
            Pump();
            EXPECT_EQ(host->arrived, std::vector<UINT>{WM_CAPTION_STARTUP});
            EXPECT_TRUE(IsWindowVisible(hwnd));
            EXPECT_EQ(CallNames(), Concat({beforeLoop, updateCheck})) << "the automatic update check";
            EXPECT_TRUE(shown.empty()) << "an automatic check that finds nothing is silent";
            // The second half adds a state line and progress 80 before progress 100 and the exit
            // line.
            Lines expected = firstHalf;
            expected.insert(expected.end(), {"state:接口信息加载中...", "progress:80", "progress:100", "exit:"});
            EXPECT_EQ(PipeLines(), expected);
        }
        EXPECT_FALSE(host->Caption()->IsUpdateLaunched());
        Stop();
    }
}

// With version 365 against a latest of 366, the update tip appears during the second half.
// Answered TIP_END_OK, it spawns the updater once, and the host then gets WM_UPDATE_LAUNCHED and
// the close with no further tip.
TEST_F(CaptionTest, AnUpdaterStartedAtStartupClosesTheWindowWithoutAQuestion)
{
    tipAnswers = {TIP_END_OK}; // "update" in the update question
    Start(R"({"useStartupSequence": true, "latestVersion": "366", "version": "365"})");
    Pump();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_TRUE(host->Caption()->IsUpdateLaunched());
    EXPECT_EQ(host->arrived, (std::vector<UINT>{WM_CAPTION_STARTUP, WM_UPDATE_LAUNCHED, WM_CLOSE}));
}

// Command 4 launches the same update from the menu, but only WM_CLOSE reaches the host.
TEST_F(CaptionTest, AnUpdaterStartedFromTheMenuPostsOnlyTheClose)
{
    Start();
    Pump();
    Answer(R"({"latestVersion": "366", "version": "365"})");
    tipAnswers = {TIP_END_OK};
    host->Caption()->OnPartCommand(0, 4, nullptr);
    Pump();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_TRUE(host->Caption()->IsUpdateLaunched());
    EXPECT_EQ(host->arrived, std::vector<UINT>{WM_CLOSE});
}

// Equal versions give one tip saying so, no spawn and no close.
TEST_F(CaptionTest, UpdateFromTheMenuWithTheLatestVersionSaysSoAndKeepsTheWindow)
{
    Start();
    Pump();
    Answer(R"({"latestVersion": "365", "version": "365"})");
    host->Caption()->OnPartCommand(0, 4, nullptr);
    Pump();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].lines, std::vector<std::wstring>{L"It is currently the latest version!"});
    EXPECT_TRUE(spawns.empty());
    EXPECT_TRUE(host->arrived.empty()) << "the window stays open";
    EXPECT_FALSE(host->Caption()->IsUpdateLaunched());
}

// This hook replaces OnModal, so `shown` stays empty. While the error tip is modal, the second
// half of the start-up is posted and served, and the tip must still be topmost. Ending with 2
// makes ShowLoginError false and clears the open tip.
TEST_F(CaptionTest, TheSecondHalfOfTheStartupKeepsAnOpenLoginErrorInFront)
{
    Start();
    Pump();
    // The start-up's second half arrives while the login error is shown.
    bool topmostWhileShown = false;
    bool asked = false;
    backend->SetModalHook([&](HWND tip) {
        asked = true;
        // Posted and pumped inside the tip's modal loop, so the second half runs while the tip is
        // open.
        PostMessageW(host->m_hWnd, WM_CAPTION_STARTUP, 0, 0);
        Pump();
        topmostWhileShown = (SOUI::Backend().GetFlags(tip) & SOUI::NWF_TOPMOST) != 0;
        if (auto* dlg = dynamic_cast<SOUI::SDlgTipChina*>(HostOf(tip)))
            dlg->EndDialog(2);
    });
    EXPECT_FALSE(host->Caption()->ShowLoginError(-10001));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(topmostWhileShown);
    EXPECT_EQ(host->Caption()->GetOpenErrorTip(), nullptr);
}

} // namespace
} // namespace captiontest
