/*
 * Builds the bottom-bar fixture: a headless host window from an embedded layout holding two parts,
 * a RecordingPart on the first that notes what it is relayed, and AdvStandIn helpers that reach
 * the ad module through its extra exports. SetUp brings up the engine, the program UI and the
 * desktop and engine services before creating the host, so the layout can resolve the bar's
 * styles. Tests then call MakeBar, which attaches a bar handler to the bottom part. TearDown
 * releases that handler and the caption handler while the window still exists, then destroys the
 * window, pumps the backend and removes the services.
 */
#include "bottom_fixture.h"

#include <sstream>

#include "account/account_mgr.h"
#include "app_resources.h"
#include "controls/register_service_controls.h"
#include "modules/adv_test_hooks.h"
#include "program_ui_setup.h"
#include "shell/part_copy_data.h"
#include "soui/desktop_services.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"
#include "web/wke_engine.h"
#include "web/wke_webkit.h"
#include "win/messages.h"
#include "win/module.h"
#include "win/timer.h"
#include "win/utf16.h"

namespace bottomtest {

namespace {

// The caption part is declared before the bottom part, the same order SetUp hands them to AddPart.
constexpr char kHostLayout[] = R"xml(<SOUI width="1014" height="40" title="bottom bar">
  <root colorBkgnd="#F4F6FA">
    <part name="part_caption" pos="0,0,-0,0"/>
    <part name="part_bottom" pos="0,0,-0,-0" colorBkgnd="#FFFFFF"/>
  </root>
</SOUI>
)xml";

// The length drops the raw string's terminating null, so the resource holds the layout text alone.
const SOUI::EmbeddedResource kTestResources[] = {
    {"LAYOUT", "bottom_test_host", reinterpret_cast<const unsigned char*>(kHostLayout), sizeof(kHostLayout) - 1},
};

} // namespace

void RecordingPart::OnPartCopyData(HWND, COPYDATASTRUCT* data)
{
    // Only a payload of exactly the expected size is read; any other size is still counted below,
    // so copyDataCount counts every relay.
    if (data != nullptr && data->cbData == sizeof(CPartCopyData)) {
        const auto* payload = static_cast<const CPartCopyData*>(data->lpData);
        std::size_t length = 0;
        // The script is a null-terminated UTF-16 string: its length is counted in units, then
        // doubled to bytes for FromUtf16Le (e.g. 3 units give 6 bytes); a null script is recorded
        // as empty text.
        while (payload->script != nullptr && payload->script[length] != u'\0')
            ++length;
        scripts.push_back(win::FromUtf16Le(payload->script, length * 2));
    }
    ++copyDataCount;
}

AdvStandIn::AdvStandIn()
{
    m_module = LoadLibraryW(L"adv.dll");
    // EXPECT rather than ASSERT, since a constructor cannot return early; ClearCalls then starts
    // the module's log empty.
    EXPECT_NE(m_module, nullptr) << "libadv.so missing beside the test program";
    ClearCalls();
}

AdvStandIn::~AdvStandIn()
{
    if (m_module != nullptr)
        FreeLibrary(m_module);
}

std::vector<std::wstring> AdvStandIn::Calls() const
{
    std::vector<std::wstring> calls;
    // The log is a single text with one line per call; it is split into entries, and a module
    // without the log export gives an empty list.
    if (auto read = reinterpret_cast<AdvCallLogFn>(GetProcAddress(m_module, kAdvCallLogExport))) {
        std::wistringstream lines(read());
        for (std::wstring line; std::getline(lines, line);)
            calls.push_back(line);
    }
    return calls;
}

void AdvStandIn::ClearCalls() const
{
    if (auto reset = reinterpret_cast<AdvResetFn>(GetProcAddress(m_module, kAdvResetExport)))
        reset();
}

bool AdvStandIn::SendStatusFromThread(const std::wstring& status, void (*returned)(void*), void* context) const
{
    auto send = reinterpret_cast<AdvSendStatusFn>(GetProcAddress(m_module, kAdvSendStatusExport));
    // True only when the export is found and reports that the send was started.
    return send != nullptr && send(status.c_str(), returned, context);
}

void BottomTest::SetUp()
{
    // Page loads are played by the test: no time-out may interfere.
    win::UseManualClock(true);
    ASSERT_TRUE(engine.Loaded());
    // The engine is checked and loaded before the application exists, because the bar's layout
    // contains web views.
    ASSERT_TRUE(LoadWkeEngine());
    app = std::make_unique<SOUI::SApplication>();
    // The bar's style classes come with the theme.
    ASSERT_TRUE(LoadProgramUi(*app, kTestResources, std::size(kTestResources)));
    SetEngineUi(&engineUi);
    SOUI::SetDesktopServices(&desktop);
    backend = &SOUI::HeadlessBackend();
    // The monitor scale is fixed before the host is created.
    backend->SetMonitorScale(100);

    ASSERT_NE(host.Create(nullptr), nullptr);
    captionPart = host.FindChildByName2<SOUI::SCtrlPart>(L"part_caption");
    bottomPart = host.FindChildByName2<SOUI::SCtrlPart>(L"part_bottom");
    ASSERT_NE(captionPart, nullptr);
    ASSERT_NE(bottomPart, nullptr);
    host.AddPart(captionPart);
    // Both parts are registered with the host in layout order, caption first.
    host.AddPart(bottomPart);
    // The caption handler belongs to the fixture; the bar's handler is attached later by MakeBar,
    // after the bottom part gets its layout on the next line.
    caption = std::make_unique<RecordingPart>(&host, captionPart);
    captionPart->SetHandler(caption.get());
    bottomPart->SetAttribute(L"src", L"LAYOUTGLOBAL:part_main_bottom_ovs", false);
    host.ShowWindow(SW_SHOWNORMAL);
    // Forgets module calls made while the window came up, so each test sees only its own.
    adv.ClearCalls();
}

void BottomTest::TearDown()
{
    // The bar goes first, while the window, the engine and the ad module are still there for it to
    // release its views and bridge.
    handler.reset();
    caption.reset();
    host.DestroyWindow();
    // Pumping after destruction lets messages queued by it run before the services they may use
    // are removed.
    backend->Pump();
    CBLLAccountMgr::DestroyInstance();
    SOUI::SetDesktopServices(nullptr);
    SetEngineUi(nullptr);
    app.reset();
    WkeShutdown();
    win::UseManualClock(false);
}

void BottomTest::SendCopyData(int type, const wchar_t* script, DWORD size)
{
    // The text becomes UTF-16LE bytes copied into char16_t units; `units` must outlive
    // SendMessageW, since the payload holds only a pointer into it.
    const std::string bytes = win::ToUtf16Le(script);
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), bytes.size());
    CPartCopyData payload;
    payload.type = type;
    payload.script = units.c_str();
    COPYDATASTRUCT data;
    // A size of 0 means the real payload size; tests pass a smaller one to see a payload of the
    // wrong size ignored.
    data.cbData = size != 0 ? size : sizeof(payload);
    data.lpData = &payload;
    SendMessageW(host.m_hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

SOUI::SWindow* BottomTest::Find(const wchar_t* name) const { return bottomPart->FindChildByName(name); }

wkeWebView BottomTest::AdEngineView() const
{
    auto* view = bottomPart->FindChildByName2<SOUI::SWkeWebkit>(L"ui_ad");
    return view != nullptr ? view->GetWebView() : nullptr;
}

std::vector<std::string> BottomTest::LoadedAddresses() const
{
    std::vector<std::string> loads;
    // An entry ending in a space is "#<id> " with no address, the blank load each view starts
    // with.
    for (const std::string& load : engine.CallsOf("wkeLoadURLW"))
        if (load.back() != ' ')
            loads.push_back(load);
    return loads;
}

bool BottomTest::IsShown(const wchar_t* name) const
{
    SOUI::SWindow* w = Find(name);
    return w != nullptr && w->IsVisible(false);
}

} // namespace bottomtest
