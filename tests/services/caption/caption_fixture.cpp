/*
 * Sets up the title bar for each test on the headless backend and records what it does. SetUp
 * loads the program UI plus a one-part host layout, installs the engine UI and desktop services,
 * and routes every modal window to OnModal and every spawn into `spawns`. Start points the module
 * at a fixture, opens the start-up pipe and connects its client, then builds a CaptionHost whose
 * Build attaches an SPartCaptionOvs to the caption part. OnModal records each dialog in `shown`
 * and ends it from the answer queues or steps. Stop undoes Start, so the next Start gets a new
 * account bridge and pipe.
 */
#include "caption_fixture.h"

#include <cstring>

#include "account/account_mgr.h"
#include "app_resources.h"
#include "caption/caption_messages.h"
#include "controls/register_service_controls.h"
#include "program_ui_setup.h"
#include "soui/menu_ex_wnd.h"
#include "uikit/ctrl_part.h"
#include "uikit/dlg_tip.h"
#include "uikit/mgr_modal_stack.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"
#include "web/dlg_wke.h"
#include "win/spawn.h"
#include "win/timer.h"
#include "win/window.h"

namespace captiontest {

namespace {

// A window like the main window's top: the caption part across it.
constexpr char kHostLayout[] = R"(<SOUI name="caption_test_host" width="1014" height="40" translucent="0">
  <root layout="vbox" colorBkgnd="#FFFFFF">
    <part name="part_caption" size="-2,40" layout="vbox"/>
  </root>
</SOUI>)";

// The size drops the terminating NUL of the char array, so the resource holds the layout text
// alone.
const SOUI::EmbeddedResource kHostResources[] = {
    {"LAYOUT", "caption_test_host", reinterpret_cast<const unsigned char*>(kHostLayout), sizeof(kHostLayout) - 1},
};

std::wstring VisibleText(SOUI::SWindow* w)
{
    // A hidden or missing control reads as an empty string. That is why Shown(L"btn_sign") is ""
    // once the account area is hidden.
    return w != nullptr && w->IsVisible(true) ? w->GetWindowText(false) : std::wstring();
}

} // namespace

SOUI::SHostWnd* HostOf(HWND hwnd)
{
    // Linear search over the application's hosts. OnModal asserts that the result is non-null, so
    // any modal window must belong to a known host.
    for (SOUI::SHostWnd* h : SOUI::SApplication::getSingleton().GetHosts())
        if (h->m_hWnd == hwnd)
            return h;
    return nullptr;
}

CaptionHost::CaptionHost() : SOUI::SDlgBaseWnd(L"LAYOUT:caption_test_host") {}

// The window is destroyed while m_caption, the part's handler, still exists; only then is the
// raw-owned caption freed.
CaptionHost::~CaptionHost()
{
    if (IsWindow(m_hWnd))
        DestroyWindow();
    delete m_caption;
}

bool CaptionHost::Build()
{
    // A failed Create makes Build return false, and Start asserts on that.
    if (Create(nullptr) == nullptr)
        return false;
    auto* part = FindChildByName2<SOUI::SCtrlPart>(L"part_caption");
    if (part == nullptr)
        return false;
    AddPart(part);
    // As the main window builds its title bar.
    m_caption = new SPartCaptionOvs(this, part);
    part->SetAttribute(L"src", L"LAYOUTGLOBAL:part_main_caption_ovs", false);
    m_caption->SetMenuResName(L"SMENUEX:menu_caption_ovs");
    part->SetHandler(m_caption);
    return true;
}

bool CaptionHost::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // These two are only noted and still go on to the base class.
    if (msg == WM_CAPTION_STARTUP || msg == WM_UPDATE_LAUNCHED)
        arrived.push_back(msg);
    // A close is recorded and swallowed (result 0, handled), so the host stays alive. Tests can
    // then see WM_CLOSE as the last entry of `arrived`.
    if (msg == WM_CLOSE) {
        arrived.push_back(msg);
        result = 0;
        return true;
    }
    return SOUI::SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

void CaptionTest::SetUp()
{
    // The manual clock makes timers fire only when the tests drive them, not by wall time.
    win::UseManualClock(true);
    app = std::make_unique<SOUI::SApplication>();
    ASSERT_TRUE(LoadProgramUi(*app, kHostResources, std::size(kHostResources)));
    SetEngineUi(&engineUi);
    SOUI::SetDesktopServices(&desktop);
    backend = &SOUI::HeadlessBackend();
    backend->SetMonitorScale(100);
    // Every dialog run modally calls OnModal with its native window while the dialog's loop is
    // running.
    backend->SetModalHook([this](HWND h) { OnModal(h); });
    // Each spawn is recorded as the program followed by its arguments. It always reports
    // SPAWN_STARTED, so an updater launch counts as started, giving exactly one entry in the
    // updater tests.
    win::SetSpawnHook([this](const std::wstring& program, const std::vector<std::wstring>& arguments) {
        std::vector<std::wstring> call{program};
        call.insert(call.end(), arguments.begin(), arguments.end());
        spawns.push_back(call);
        return win::SPAWN_STARTED;
    });
}

void CaptionTest::TearDown()
{
    // Stop runs first so the host and its registration are gone before the modal stack is checked.
    // Stop also works when no Start happened.
    Stop();
    win::SetSpawnHook(nullptr);
    EXPECT_TRUE(CMgrModalStack::GetInstance()->IsEmpty()) << "a dialog stayed on the modal stack";
    backend->SetModalHook(nullptr);
    // One last pump after the hook is removed serves messages left by the destroyed windows.
    backend->Pump();
    SOUI::SetDesktopServices(nullptr);
    SetEngineUi(nullptr);
    app.reset();
    win::UseManualClock(false);
}

void CaptionTest::Start(const std::string& fixture)
{
    // The fixture must be set before the host is built, because Build's initialisation already
    // calls the module.
    vip.UseFixture(fixture);
    pipe = std::make_unique<CStartupAnimPipe>(dir.File("anim.sock"));
    // The caption gets the pipe before the host exists, so start-up lines written during Build
    // reach the socket.
    SPartCaption::SetStartupPipe(pipe.get());
    client = std::make_unique<LineSocketClient>(dir.File("anim.sock"));
    ASSERT_TRUE(client->Connected());
    host = std::make_unique<CaptionHost>();
    ASSERT_TRUE(host->Build());
    ASSERT_NE(host->Caption(), nullptr);
}

void CaptionTest::Stop()
{
    if (host) {
        // The host's window is taken off the modal stack before destruction; otherwise TearDown's
        // IsEmpty check would fail.
        CMgrModalStack::GetInstance()->RemoveWindow(host->m_hWnd);
        host.reset();
    }
    backend->Pump();
    // A new bridge for the next start, initialised again.
    CBLLAccountMgr::DestroyInstance();
    SPartCaption::SetStartupPipe(nullptr);
    pipe.reset();
    client.reset();
    pipeLines.clear();
}

std::vector<std::string> CaptionTest::PipeLines()
{
    // After the first call the pipe is gone, so later calls return the cached lines unchanged.
    if (!pipe)
        return pipeLines;
    // Everything written so far is in the socket; close our end to read to its end.
    SPartCaption::SetStartupPipe(nullptr);
    pipe.reset();
    // Reads until ReadLine gives an empty optional, which follows the closing of our end.
    while (auto line = client->ReadLine())
        pipeLines.push_back(*line);
    return pipeLines;
}

std::vector<std::wstring> CaptionTest::CallNames() const
{
    std::vector<std::wstring> names;
    for (const std::wstring& call : vip.Calls())
        names.push_back(call.substr(0, call.find(L'(')));
    return names;
}

SOUI::SWindow* CaptionTest::Child(const wchar_t* name) const
{
    return host != nullptr ? host->FindChildByName(name) : nullptr;
}

std::wstring CaptionTest::Shown(const wchar_t* name) const { return VisibleText(Child(name)); }

bool CaptionTest::WritePng(const std::string& name)
{
    // Paints pending changes so the image shows the current state.
    host->UpdateWindow();
    return backend->WritePng(host->m_hWnd, std::string(CAPTION_TEST_OUTPUT_DIR) + "/" + name);
}

void CaptionTest::OnModal(HWND hwnd)
{
    SOUI::SHostWnd* h = HostOf(hwnd);
    ASSERT_NE(h, nullptr);
    h->UpdateWindow();
    ShownDialog seen;
    seen.hwnd = hwnd;
    if (auto* tip = dynamic_cast<SOUI::SDlgTipChina*>(h)) {
        seen.kind = "tip";
        seen.lines = tip->GetLines();
        seen.ok = VisibleText(tip->FindChildByName(L"btn_ok"));
        seen.cancel = VisibleText(tip->FindChildByName(L"btn_no"));
        shown.push_back(seen);
        // A tip with no queued answer ends with 2, the non-accepting answer in these tests.
        INT_PTR answer = 2;
        if (!tipAnswers.empty()) {
            answer = tipAnswers.front();
            tipAnswers.pop_front();
        }
        tip->EndDialog(answer);
        return;
    }
    if (auto* web = dynamic_cast<SDlgWke*>(h)) {
        seen.kind = "web";
        seen.pageKind = web->GetPageKind();
        shown.push_back(seen);
        // The step is moved out and cleared before it runs, so it applies to one web page only. A
        // page opened from inside the step falls back to webAnswers.
        if (webStep) {
            auto step = std::move(webStep);
            webStep = nullptr;
            step(*web);
            return;
        }
        // Web pages default to 1 when the queue is empty.
        INT_PTR answer = 1;
        if (!webAnswers.empty()) {
            answer = webAnswers.front();
            webAnswers.pop_front();
        }
        web->EndDialog(answer);
        return;
    }
    if (auto* menu = dynamic_cast<SOUI::SMenuExWnd*>(h)) {
        seen.kind = "menu";
        for (const SOUI::SMenuItemData& item : menu->Panel()->GetItems()) {
            seen.ids.push_back(item.id);
            seen.lines.push_back(item.text);
        }
        shown.push_back(seen);
        // Unlike webStep, menuStep is kept and runs for every menu; without it the menu is
        // dismissed with Escape.
        if (menuStep)
            menuStep(hwnd);
        else
            backend->InjectKey(VK_ESCAPE);
        return;
    }
    // Any other modal window fails the test and is left unanswered.
    ADD_FAILURE() << "an unexpected dialog";
}

} // namespace captiontest
