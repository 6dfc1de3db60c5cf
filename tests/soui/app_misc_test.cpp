/*
 * These tests exercise the application object that the fixture supplies as app, together with the
 * native backend. A folder provider added at run time is searched before the embedded resources,
 * and it stops being searched once removed. Changing the translator's language and then notifying
 * the application rewrites the text in live hosts. A host created from a layout passes its window
 * flags, size limits, visibility and painted pixels through to the backend and to the core window
 * calls.
 */
#include "soui_fixture.h"

#include <filesystem>
#include <fstream>

#include "temp_dir.h"

using namespace SOUI;

TEST_F(SouiTest, FolderProvidersAreSearchedBeforeOlderOnes)
{
    namespace fs = std::filesystem;
    // The temporary folder lives for the whole test, so the provider's files stay readable until
    // it is removed.
    const TempDir folder;
    const fs::path dir = folder.Path();
    fs::create_directories(dir / "Layout");
    // Each ofstream is a temporary that closes at the end of its statement, so the file is flushed
    // before the provider reads it.
    std::ofstream(dir / "Layout" / "Main.xml") << "<SOUI width=\"10\" height=\"10\"/>";
    std::ofstream(dir / "Layout" / "extra.xml") << "<SOUI/>";
    SAutoRefPtr<IResProvider> files = AdoptRef<IResProvider>(new SResProviderFiles(dir.string()));
    app->AddResProvider(files);
    std::string data;
    // "LAYOUT:main" finds Main.xml and "layout:EXTRA" finds extra.xml, so neither the type nor the
    // name is compared by case.
    ASSERT_TRUE(app->LoadRawBuffer(L"LAYOUT:main", data));
    EXPECT_EQ(data, "<SOUI width=\"10\" height=\"10\"/>") << "the newer provider wins";
    EXPECT_TRUE(app->HasResource(L"layout:EXTRA"));
    EXPECT_FALSE(app->LoadRawBuffer(L"LAYOUT:missing", data));
    app->RemoveResProvider(files);
    ASSERT_TRUE(app->LoadRawBuffer(L"LAYOUT:main", data));
    // With the folder provider removed, the same name resolves to the embedded layout, which
    // contains the "@string/app_title" reference.
    EXPECT_NE(data.find("@string/app_title"), std::string::npos) << "the embedded one again";
    EXPECT_FALSE(app->HasResource(L"LAYOUT:extra"));
}

TEST_F(SouiTest, LanguageChangesRetranslateEveryHost)
{
    SHostWnd host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    SWindow* btn = host.FindChildByName(L"btn_open");
    EXPECT_EQ(btn->GetWindowText(false), L"OK");
    // The language is switched and then every host is notified; the text is checked only after
    // both steps.
    app->GetTranslator().SetLanguage(L"xx");
    app->NotifyLanguageChanged();
    EXPECT_EQ(btn->GetWindowText(false), L"确定");
    EXPECT_EQ(btn->GetWindowText(true), L"确定");
    app->GetTranslator().SetLanguage(L"en");
    app->NotifyLanguageChanged();
    EXPECT_EQ(btn->GetWindowText(false), L"OK");
    host.DestroyWindow();
}

TEST_F(SouiTest, WindowAttributesReachTheNativeWindow)
{
    SHostWnd host(L"LAYOUT:glass");
    // The window is placed at (5,6) with a width and height of 0, so the 60×40 size in the
    // expected rectangle comes from the layout.
    ASSERT_NE(host.Create(nullptr, 5, 6, 0, 0), nullptr);
    EXPECT_EQ(backend->GetFlags(host.m_hWnd), NWF_TRANSLUCENT | NWF_TOOLWINDOW | NWF_RESIZABLE);
    EXPECT_EQ(host.GetWindowRect(), CRect(5, 6, 65, 46));
    RECT core;
    ASSERT_TRUE(::GetWindowRect(host.m_hWnd, &core)) << "the core's window state agrees";
    EXPECT_EQ(CRect(core), CRect(5, 6, 65, 46));
    EXPECT_FALSE(::IsWindowVisible(host.m_hWnd));
    // The client origin sits at screen (5,6), so client (1,2) maps to screen (6,8) and back again.
    EXPECT_EQ(host.ClientToScreen(CPoint(1, 2)), CPoint(6, 8));
    EXPECT_EQ(host.ScreenToClient(CPoint(6, 8)), CPoint(1, 2));
    host.MoveWindow(0, 0, 20, 20);
    // Asking for 20×20 yields 50×30, so the layout's minimum size is enforced on each axis.
    EXPECT_EQ(host.GetWindowRect(), CRect(0, 0, 50, 30)) << "not below the minimum size";
    // The window goes back to 60×40 so that pixel (30,20), read below, lies well inside it.
    host.MoveWindow(0, 0, 60, 40);
    host.ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(::IsWindowVisible(host.m_hWnd));
    host.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(::IsIconic(host.m_hWnd));
    // Presenting the window is expected to restore it from the minimized state and make it the
    // foreground window.
    backend->Present(host.m_hWnd);
    EXPECT_FALSE(::IsIconic(host.m_hWnd));
    EXPECT_EQ(::GetForegroundWindow(), host.m_hWnd);
    // UpdateWindow paints the frame that the backend hands back through GetFrame.
    host.UpdateWindow();
    SBitmap* frame = backend->GetFrame(host.m_hWnd);
    ASSERT_NE(frame, nullptr);
    // Translucent: half-transparent green inside, fully transparent past the rounded corner.
    const COLORREF inside = frame->GetPixel(30, 20);
    EXPECT_EQ(GetAValue(inside), 0x80);
    EXPECT_EQ(GetGValue(inside), 0xFF);
    EXPECT_EQ(GetAValue(frame->GetPixel(0, 0)), 0);
    host.DestroyWindow();
}
