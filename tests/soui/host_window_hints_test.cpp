// What a host window tells the desktop about itself: its class (by which
// another process finds it), its icons from the layout, its smallest size,
// and the system commands that minimise, maximise and restore it.

#include "soui_fixture.h"

#include <list>
#include <string>
#include <vector>

#include "size_host.h"
#include "soui/kit_messages.h"
#include "win/debug_output.h"
#include "win/system.h"

using namespace SOUI;

namespace {

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64];
    const int n = GetClassNameW(hwnd, name, 64);
    return std::wstring(name, static_cast<std::size_t>(n));
}

} // namespace

TEST_F(SouiTest, HostsCarryTheApplicationsClassOrTheirOwn)
{
    SHostWnd plain(L"LAYOUT:main");
    ASSERT_NE(plain.Create(), nullptr);
    EXPECT_EQ(ClassOf(plain.m_hWnd), L"SOUIHOST");
    plain.DestroyWindow();

    // The application's class goes to every host...
    app.reset();
    app = MakeTestApplication(L"MainClsBVHEICConverter");
    ASSERT_NE(app, nullptr);
    SHostWnd main(L"LAYOUT:main");
    ASSERT_NE(main.Create(), nullptr);
    main.SetWindowText(L"Brivano HEIC to JPG Converter");
    EXPECT_EQ(ClassOf(main.m_hWnd), L"MainClsBVHEICConverter");
    EXPECT_EQ(FindWindowW(L"MainClsBVHEICConverter", L"Brivano HEIC to JPG Converter"), main.m_hWnd);

    // ...unless a host names its own before it is created.
    SHostWnd other(L"LAYOUT:main");
    other.SetHostClassName(L"OtherClass");
    ASSERT_NE(other.Create(), nullptr);
    EXPECT_EQ(ClassOf(other.m_hWnd), L"OtherClass");
    EXPECT_EQ(backend->GetOwner(other.m_hWnd), nullptr);
    other.DestroyWindow();
    main.DestroyWindow();
}

TEST_F(SouiTest, SystemCommandsMinimiseMaximiseAndRestore)
{
    SizeHost host;
    ASSERT_NE(host.Create(nullptr, 100, 80), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    backend->Pump();
    const CRect normal = host.GetWindowRect();
    struct Step {
        WPARAM command;
        bool zoomed;
        bool iconic;
        CRect rect;
        std::vector<WPARAM> sizes;
    };
    const CRect work = backend->GetMonitorWorkRect(host.m_hWnd);
    const Step steps[] = {
        {SC_MAXIMIZE, true, false, work, {SIZE_MAXIMIZED}},
        {SC_MAXIMIZE, true, false, work, {}},
        {SC_RESTORE, false, false, normal, {SIZE_RESTORED}},
        {SC_MAXIMIZE | 2, true, false, work, {SIZE_MAXIMIZED}}, // the low bits are the system's
        {SC_MINIMIZE, true, true, work, {}},
        {SC_RESTORE, true, false, work, {}}, // from minimised: back to maximised
        {SC_RESTORE, false, false, normal, {SIZE_RESTORED}},
    };
    for (const Step& s : steps) {
        host.sizes.clear();
        SendMessageW(host.m_hWnd, WM_SYSCOMMAND, s.command, 0);
        EXPECT_EQ(backend->IsZoomed(host.m_hWnd), s.zoomed) << std::hex << s.command;
        EXPECT_EQ(backend->IsIconic(host.m_hWnd), s.iconic) << std::hex << s.command;
        EXPECT_EQ(host.GetWindowRect(), s.rect) << std::hex << s.command;
        EXPECT_EQ(host.sizes, s.sizes) << std::hex << s.command;
    }
    // Other commands are the default procedure's.
    EXPECT_EQ(SendMessageW(host.m_hWnd, WM_SYSCOMMAND, 0xF060, 0), 0);
    EXPECT_TRUE(IsWindow(host.m_hWnd));
    host.DestroyWindow();
}

TEST_F(SouiTest, IconsAndTheSmallestSizeComeFromTheLayout)
{
    SHostWnd host(L"LAYOUT:droppable");
    ASSERT_NE(host.Create(), nullptr);
    const std::vector<SAutoRefPtr<SBitmap>> icons = backend->GetIcons(host.m_hWnd);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->Width(), 32);
    EXPECT_EQ(icons[0]->Height(), 32);
    EXPECT_EQ(icons[1]->Width(), 16);
    EXPECT_EQ(backend->GetMinSize(host.m_hWnd), CSize(300, 200));

    // The smallest size is in layout units: it follows the window's scale.
    SendMessageW(host.m_hWnd, UM_SETSCALE, 150, 0);
    EXPECT_EQ(backend->GetMinSize(host.m_hWnd), CSize(450, 300));
    host.DestroyWindow();

    // A layout without them sets neither.
    SHostWnd plain(L"LAYOUT:main");
    ASSERT_NE(plain.Create(), nullptr);
    EXPECT_TRUE(backend->GetIcons(plain.m_hWnd).empty());
    EXPECT_EQ(backend->GetMinSize(plain.m_hWnd), CSize());
    plain.DestroyWindow();
}

TEST_F(SouiTest, IconAttributesNameAResourceAndASize)
{
    struct Case {
        const wchar_t* value;
        int icons; // how many the window gets
    };
    const Case cases[] = {
        {L"logo:24", 1},      // an ICON resource by name
        {L"ICON:logo:20", 1}, // a resource named in full
        {L"PNG:frame:20", 1}, // a picture of another type
        {L"missing:32", 0},   // no such resource: said in the debugger output
        {L"logo", 0},         // no size
        {L"logo:0", 0},       {L"logo:big", 0}, {L":32", 0},
    };
    std::list<std::string> layouts; // the providers keep pointing at them
    for (const Case& c : cases) {
        const std::wstring xml =
            L"<SOUI width=\"100\" height=\"80\" bigIcon=\"" + std::wstring(c.value) + L"\"><root/></SOUI>";
        EmbeddedResource layout{"LAYOUT", "icon_case", nullptr, 0};
        const std::string& bytes = layouts.emplace_back(S_W2U8(xml));
        layout.data = reinterpret_cast<const unsigned char*>(bytes.data());
        layout.size = bytes.size();
        app->AddEmbeddedResources(&layout, 1);
        win::StartDebugCapture();
        SHostWnd host(L"LAYOUT:icon_case");
        ASSERT_NE(host.Create(), nullptr) << c.value;
        const std::wstring output = win::StopDebugCapture();
        const std::vector<SAutoRefPtr<SBitmap>> icons = backend->GetIcons(host.m_hWnd);
        EXPECT_EQ(static_cast<int>(icons.size()), c.icons) << c.value;
        if (c.icons == 1) {
            const std::wstring value = c.value;
            const int size = std::stoi(value.substr(value.rfind(L':') + 1));
            EXPECT_EQ(icons[0]->Width(), size) << c.value;
        }
        if (std::wstring(c.value) == L"missing:32") {
            EXPECT_NE(output.find(L"ICON:missing"), std::wstring::npos) << output;
        }
        host.DestroyWindow();
    }
}
