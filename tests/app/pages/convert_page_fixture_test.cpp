// The conversion page's test fixture (see convert_page_fixture.h).

#include "convert_page_fixture.h"

#include "dispatch/main_thread_dispatcher.h"
#include "soui/controls/basic_controls.h"
#include "soui/msg_loop.h"
#include "ui/engine_ui.h"
#include "win/message_loop.h"
#include "win/timer.h"

namespace convert_test {

namespace {

// A 994x564 window whose root holds a single part, part_image_convert. The part loads the page's
// layout, PAGE_IMGCONVERT. SetUp finds the part by that name.
const char kHostLayout[] = R"(<SOUI title="convert" width="994" height="564">
  <root colorBkgnd="#FFFFFF" layout="vbox">
    <part name="part_image_convert" size="-2,-2" layout="vbox" src="LAYOUT:PAGE_IMGCONVERT"/>
  </root>
</SOUI>)";

// Until the program has the file list's own layout, a list of the same name
// and columns stands in for it.
const char kListStandIn[] = R"(<include>
  <mclistviewex name="list_convert_view" pos="0,0,-0,-0" headerHeight="36" sbWid="7" canSwapItem="0" colorBkgnd="#FFFFFF">
    <header2 name="header" matchParent="1" font="size:14" colorText="#949AA7" colorBkgnd="#FFFFFF">
      <items><item width="296">文件名称</item><item width="172">大小</item><item width="172">尺寸（px）</item><item width="178">状态</item><item width="137">操作</item></items>
    </header2>
    <template itemHeight="42">
      <text name="row_0" pos="0,0,10,10" font="size:14" colorText="#4F535C" padding="12,0,4,0"/>
      <text name="row_1" pos="0,0,10,10" font="size:14" colorText="#4F535C" align="center"/>
      <text name="row_2" pos="0,0,10,10" font="size:14" colorText="#4F535C" align="center"/>
      <text name="row_3" pos="0,0,10,10" font="size:12" colorText="#333333" align="center"/>
      <text name="row_4" pos="0,0,10,10"/>
    </template>
  </mclistviewex>
</include>)";

// The size is sizeof - 1, so the literal's terminating null is not part of the layout buffer.
const SOUI::EmbeddedResource kHostResources[] = {
    {"LAYOUT", "convert_test_host", reinterpret_cast<const unsigned char*>(kHostLayout), sizeof(kHostLayout) - 1},
};
// This is registered only when the program's resources have no PAGE_IMG_LIST (see SetUp).
const SOUI::EmbeddedResource kListResources[] = {
    {"LAYOUT", "PAGE_IMG_LIST", reinterpret_cast<const unsigned char*>(kListStandIn), sizeof(kListStandIn) - 1},
};

} // namespace

// The window is built from the layout registered under "convert_test_host" in kHostResources.
HostWnd::HostWnd() : SOUI::SDlgBaseWnd(L"LAYOUT:convert_test_host") {}

// The base map runs first. Only WM_TIMER and messages at WM_USER or above that nothing handled are
// appended, in the order their processing finished.
bool HostWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const bool handled = SOUI::SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    if (!handled && (msg == WM_TIMER || msg >= WM_USER))
        hostSaw.push_back(msg);
    return handled;
}

void ConvertPageTest::SetUp()
{
    // The manual clock is switched on first and switched off last, in TearDown.
    win::UseManualClock(true);
    // The data folder variable is set before CBLLMain is created below, so the controller starts
    // over the test's own temporary folder.
    dataEnv = std::make_unique<EnvOverride>("BVHEIC_DATA_DIR", data.File("data"));
    app = std::make_unique<SOUI::SApplication>();
    SOUI::AddUikitResources(*app);
    AddAppResources(*app);
    app->AddEmbeddedResources(kHostResources, 1);
    std::string listLayout;
    if (!app->LoadRawBuffer(R::layout::PAGE_IMG_LIST, listLayout))
        app->AddEmbeddedResources(kListResources, 1);
    // The UI definitions and the English pack load before any window exists. A failed ASSERT here
    // ends SetUp and the test.
    ASSERT_TRUE(app->LoadUiDef(R::uidef::XML_INIT));
    ASSERT_TRUE(app->LoadLanguage(L"LANG:en"));
    SOUI::RegisterUikitControls(app->GetFactory());
    backend = &SOUI::HeadlessBackend();
    backend->SetModalHook(nullptr);
    backend->SetMonitorScale(100);
    // The engine UI and the shell are installed before the controller and the window are made.
    // TearDown uninstalls them after those are destroyed.
    SetEngineUi(&engineUi);
    SetAppShell(&shell);
    ctrl = std::make_unique<CBLLMain>();

    wnd = std::make_unique<HostWnd>();
    ASSERT_NE(wnd->Create(), nullptr);
    wnd->ShowWindow(SW_SHOWNORMAL);
    part = wnd->FindChildByName2<SOUI::SCtrlPart>(R::name::part_image_convert);
    ASSERT_NE(part, nullptr);
    // The binding follows the page host's order: parameters, part added, handler set, adapter.
    // After that, the image module's notifications and the dispatcher's records are directed to
    // this window.
    page = std::make_unique<TestPage>(wnd.get(), part);
    // As the page host makes a page current.
    page->SetParam(&ctrl->Param());
    wnd->AddPart(part);
    part->SetHandler(page.get());
    page->SetAdapter(ctrl->ImgModule().GetAdapter());
    ctrl->ImgModule().SetNotifyWnd(wnd->m_hWnd);
    // As the main window does: the controller's UI-thread records (its
    // imports) come through this window.
    CMainThreadDispatcher::GetInstance().SetTargetWnd(wnd->m_hWnd);
    // One UpdateUI and a pump, so every test starts from the record as shown.
    page->UpdateUI();
    backend->Pump();
}

// The parts and the handler are detached before the window is destroyed, and the pump drains what
// is still queued. The page then goes before the window, the controller after it, and the
// application last. The if covers a SetUp that stopped before the window existed.
void ConvertPageTest::TearDown()
{
    if (wnd) {
        wnd->RemoveAllParts();
        part->SetHandler(nullptr);
        wnd->DestroyWindow();
    }
    backend->Pump();
    page.reset();
    wnd.reset();
    ctrl.reset();
    SetAppShell(nullptr);
    SetEngineUi(nullptr);
    app.reset();
    dataEnv.reset();
    win::UseManualClock(false);
}

// Queued messages are served first, then the window draws. Tests read rectangles or pixels only
// after this.
void ConvertPageTest::Paint()
{
    backend->Pump();
    wnd->UpdateWindow();
}

// This handles at most 1000 messages. Each one goes through the loop's PreTranslateMessage and is
// dispatched only if that did not consume it. An empty queue ends with a backend pump; reaching
// the cap fails the test.
void ConvertPageTest::PumpInput()
{
    for (int i = 0; i < 1000; ++i) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            backend->Pump();
            return;
        }
        if (!app->GetMsgLoop()->PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    ADD_FAILURE() << "messages kept coming";
}

void ConvertPageTest::Click(const wchar_t* name)
{
    SOUI::SWindow* w = Find(name);
    // A failed ASSERT returns only from this helper; the calling test goes on.
    ASSERT_NE(w, nullptr) << name;
    w->FireCommand();
}

} // namespace convert_test
