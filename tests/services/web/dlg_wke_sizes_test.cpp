// The web page dialog's window through a page's life: the loading panel, the
// page's own size with its corner and fade, the error panel, a refresh, and
// a change of the monitor's scale on the way.

#include "dlgwke_fixture.h"
#include "uikit/dpi_handler.h"
#include "web/wke_page_kinds.h"

using namespace SOUI;

namespace {

// True only when the root has a skin and it is the very skin registered under the name; the null
// check keeps a root without a skin from matching a name that finds no skin, where both sides
// would be null.
bool RootSkinIs(SDlgWke& dlg, const wchar_t* skin)
{
    return dlg.GetRoot()->GetSkin() != nullptr && dlg.GetRoot()->GetSkin() == dlg.GetRoot()->GetSkinByName(skin);
}

// Kinds 7, 8 and 9 get the rounded corner of 17 with the round shadow skin, the others a square
// corner with the bordered shadow. Every kind, once loaded, hides both panels, gives the page the
// keyboard and fades in from 0 to full opacity.
TEST_F(WkeDialogTest, ALoadedPageSizesTheWindowToItsContentWithItsCornerAndFadesIn)
{
    for (int kind : {1, 4, 5, 7, 8, 9}) {
        SDlgWke dlg;
        CSize size, expected;
        std::wstring corner, webSize;
        bool roundSkin = false, borderSkin = false, loading = true, error = true, focused = false;
        std::vector<double> fade;
        double opacityAfter = 0;
        Run(dlg, kind, [&](HWND h) {
            // Cleared before the load result so that the fade holds only the steps of the fade-in
            // that the result starts.
            backend->ClearOpacityChanges();
            Post(h, WM_WKE_LOAD_RESULT, 0);
            // The expected size follows whatever the page measured, plus the root's padding, so a
            // change in the page's content changes only this value.
            expected = Padded(dlg, Web(dlg)->GetContentSize());
            size = Size(dlg);
            corner = Web(dlg)->Last(L"corner");
            webSize = Web(dlg)->Last(L"size");
            roundSkin = RootSkinIs(dlg, L"gs_bg_round_shadow");
            borderSkin = RootSkinIs(dlg, L"gs_bg_border_shadow");
            loading = Shown(dlg, L"wnd_loading");
            error = Shown(dlg, L"wnd_error");
            focused = Web(dlg)->IsFocused();
            fade = backend->OpacityChanges(h);
            // The fade must reach full opacity within these 80 ms.
            backend->Advance(80);
            opacityAfter = backend->GetWindowOpacity(h);
        });
        const bool round = kind == 7 || kind == 8 || kind == 9;
        EXPECT_EQ(size, expected) << kind;
        EXPECT_EQ(corner, round ? L"17" : L"0") << kind;
        EXPECT_EQ(roundSkin, round) << kind;
        EXPECT_EQ(borderSkin, !round) << kind;
        EXPECT_EQ(webSize, L"-2,-2") << kind;
        EXPECT_FALSE(loading) << kind;
        EXPECT_FALSE(error) << kind;
        EXPECT_TRUE(focused) << kind;
        ASSERT_FALSE(fade.empty()) << "the page fades in: " << kind;
        EXPECT_EQ(fade.front(), 0.0) << kind;
        EXPECT_EQ(opacityAfter, 1.0) << "80 ms later the fade is done: " << kind;
    }
}

// Behind the loading panel the page lays out at its kind's size, so a page
// that flows to its window's width is measured as it will be shown, not
// wrapped word by word in a one-pixel view (which opened the sign-in page
// as a small square of wrapped text).
TEST_F(WkeDialogTest, ALoadingPageLaysOutAtItsKindsSize)
{
    // Both scales run each kind, because the engine's own pixel scale can differ from the
    // window's.
    for (int scale : {100, 200}) {
        backend->SetMonitorScale(scale);
        for (int kind : {1, 5, 7}) {
            engine.ClearCalls();
            SDlgWke dlg;
            std::vector<std::string> whileLoading;
            // Starts at 1 so the expected numbers stay in window pixels if the engine's scale is
            // never read.
            float engineScale = 1;
            Run(dlg, kind, [&](HWND) {
                whileLoading = engine.CallsOf("wkeResize");
                engineScale = Web(dlg)->EngineScale();
            });
            // In the engine's pixels, as the view is sized when shown.
            const CSize want = WkePageRefreshSize(kind, scale);
            // The leading space keeps " 400 480" from matching the tail of a call that ends in
            // "1400 480".
            const std::string size = " " + std::to_string(static_cast<int>(want.cx * engineScale)) + " " +
                                     std::to_string(static_cast<int>(want.cy * engineScale));
            ASSERT_FALSE(whileLoading.empty()) << kind;
            // Only the last resize counts, because the view may be resized more than once while
            // loading.
            EXPECT_TRUE(whileLoading.back().ends_with(size)) << kind << " at " << scale << ": " << whileLoading.back();
        }
    }
    // The monitor goes back to 100 % after the loop.
    backend->SetMonitorScale(100);
}

TEST_F(WkeDialogTest, ThePaddingIsAddedToTheContentSize)
{
    SDlgWke dlg;
    CRect pad;
    Run(dlg, 1, [&](HWND) { pad = dlg.GetRoot()->GetPadding(); });
    EXPECT_EQ(pad, CRect(7, 7, 7, 7)) << "14 each way at 100 %";
}

TEST_F(WkeDialogTest, TheLoadingPanelIsScaledAndTheWebViewFolded)
{
    struct Case {
        int scale;
        int side;
    };
    // The loading panel's side is 140 at 100 % and grows in step with the scale: 140 × 1.25 = 175,
    // × 1.5 = 210, × 2 = 280. The web view is folded to nothing behind it.
    for (const Case c : {Case{100, 140}, Case{125, 175}, Case{150, 210}, Case{200, 280}}) {
        backend->SetMonitorScale(c.scale);
        SDlgWke dlg;
        CSize size, expected;
        std::wstring webSize;
        bool loading = false;
        Run(dlg, 1, [&](HWND) {
            size = Size(dlg);
            expected = Padded(dlg, CSize(c.side, c.side));
            webSize = Web(dlg)->Last(L"size");
            loading = Shown(dlg, L"wnd_loading");
        });
        EXPECT_EQ(size, expected) << c.scale;
        EXPECT_EQ(webSize, L"0,0") << c.scale;
        EXPECT_TRUE(loading) << c.scale;
    }
    // This checks the padding itself at one scale: 7 × 1.25 = 8.75 becomes 9, so the window is 175
    // + 2 × 9 on each side.
    backend->SetMonitorScale(125);
    SDlgWke dlg;
    CSize size;
    Run(dlg, 1, [&](HWND) { size = Size(dlg); });
    EXPECT_EQ(size, CSize(175 + 18, 175 + 18)) << "the padding of 7 is 9 at 125 %";
}

// Kind 10 has no address, so it opens straight on the error panel. That panel is 160 at 100 % and
// scales linearly, and unlike the loading panel it gets no padding.
TEST_F(WkeDialogTest, TheErrorPanelIsScaledWithoutPadding)
{
    for (const auto& [scale, side] : {std::pair{100, 160}, std::pair{150, 240}, std::pair{200, 320}}) {
        backend->SetMonitorScale(scale);
        SDlgWke dlg;
        CSize size;
        bool web = true;
        Run(dlg, 10, [&](HWND) {
            size = Size(dlg);
            web = Web(dlg)->IsVisible();
        });
        EXPECT_EQ(size, CSize(side, side)) << scale;
        EXPECT_FALSE(web) << scale;
    }
}

TEST_F(WkeDialogTest, ARefreshStartsFromThePageSizeOfTheKind)
{
    struct Case {
        int kind;
        int width;
        int height;
    };
    // Kinds 7 and 8 share the sign-in page's 400 by 480 and kind 9 the account page's 460 by 560.
    const Case cases[] = {{1, 400, 480}, {4, 460, 560}, {5, 750, 470}, {7, 400, 480}, {8, 400, 480}, {9, 460, 560}};
    for (int scale : {100, 150}) {
        backend->SetMonitorScale(scale);
        for (const Case& c : cases) {
            SDlgWke dlg;
            CSize size, expected;
            bool loading = true, error = true;
            Run(dlg, c.kind, [&](HWND h) {
                Post(h, WM_WKE_LOAD_RESULT, WKE_LOAD_FAILED);
                Click(dlg, dlg.FindChildByName(L"btn_flush"));
                size = Size(dlg);
                // For example, kind 5 at 150 % expects ScaleLength(750, 150) by ScaleLength(470,
                // 150), plus the padding at that scale.
                expected = Padded(dlg, CSize(SOUI::ScaleLength(c.width, scale), SOUI::ScaleLength(c.height, scale)));
                loading = Shown(dlg, L"wnd_loading");
                error = Shown(dlg, L"wnd_error");
            });
            EXPECT_EQ(size, expected) << c.kind << " at " << scale;
            EXPECT_FALSE(loading) << c.kind;
            EXPECT_FALSE(error) << c.kind;
        }
    }
}

// Kind 3 has no size of its own. Bound over the login dialog, its refresh takes 400 by 400 even at
// 150 %, while kind 10's refresh size at 150 % is 852 by 933.
TEST_F(WkeDialogTest, ARefreshOfAKindWithoutSizeTakesFourHundredUnscaled)
{
    backend->SetMonitorScale(150);
    SDlgWke dlg;
    CSize size, expected;
    std::wstring url, loginUrl;
    Run(dlg, 1, [&](HWND h) {
        loginUrl = dlg.GetUrl();
        dlg.BindPage(3); // keeps the login page's address
        url = dlg.GetUrl();
        Post(h, WM_WKE_LOAD_RESULT, WKE_LOAD_FAILED);
        Click(dlg, dlg.FindChildByName(L"btn_flush"));
        size = Size(dlg);
        expected = Padded(dlg, CSize(400, 400));
    });
    EXPECT_EQ(url, loginUrl);
    EXPECT_EQ(size, expected);
    EXPECT_EQ(WkePageRefreshSize(3, 150), CSize(400, 400));
    EXPECT_EQ(WkePageRefreshSize(10, 150), CSize(852, 933));
}

TEST_F(WkeDialogTest, AScaleChangeWhileLoadingResizesTheLoadingPanelAndRecordsNoFailure)
{
    // Logging is switched on here so that any record the scale change wrongly made would show up.
    SetLogSwitch(L"1");
    SDlgWke dlg;
    bool error = true, loading = false;
    CSize size, expected;
    // Starts at 99 so that a body that never ran cannot pass the check for zero records.
    std::size_t recordsWhileLoading = 99, recordsAfterFailure = 0;
    Run(dlg, 1, [&](HWND h) {
        account.ClearCalls();
        // At 150 % the loading panel goes from 140 to 210, and the dialog is still waiting, so no
        // error is shown.
        backend->InjectScaleChange(150);
        backend->Pump();
        error = Shown(dlg, L"wnd_error");
        loading = Shown(dlg, L"wnd_loading");
        size = Size(dlg);
        expected = Padded(dlg, CSize(210, 210));
        recordsWhileLoading = UsageRecords().size();
        // The failure arrives after the scale change and must still be recorded once.
        Post(h, WM_WKE_LOAD_RESULT, WKE_LOAD_FAILED);
        recordsAfterFailure = UsageRecords().size();
    });
    EXPECT_FALSE(error);
    EXPECT_TRUE(loading);
    EXPECT_EQ(size, expected);
    EXPECT_EQ(recordsWhileLoading, 0u);
    EXPECT_EQ(recordsAfterFailure, 1u) << "the real failure is still recorded";
    SetLogSwitch(L"0");
}

TEST_F(WkeDialogTest, AScaleChangeAfterAResultSizesItsPanelAgainWithoutANewRecord)
{
    SetLogSwitch(L"1");
    SDlgWke failed;
    CSize errorSize;
    std::size_t records = 0;
    Run(failed, 1, [&](HWND h) {
        account.ClearCalls();
        Post(h, WM_WKE_LOAD_RESULT, WKE_LOAD_FAILED);
        // The scale change comes after the failure: the error panel goes from 160 to 240, and the
        // count stays at the one record of the failure.
        backend->InjectScaleChange(150);
        backend->Pump();
        errorSize = Size(failed);
        records = UsageRecords().size();
    });
    EXPECT_EQ(errorSize, CSize(240, 240));
    EXPECT_EQ(records, 1u);
    SetLogSwitch(L"0");

    // The loaded page starts at 100 %, so that the change to 200 % is a real change.
    backend->SetMonitorScale(100);
    SDlgWke loaded;
    CSize pageSize, expected;
    Run(loaded, 7, [&](HWND h) {
        Post(h, WM_WKE_LOAD_RESULT, 0);
        backend->InjectScaleChange(200);
        backend->Pump();
        pageSize = Size(loaded);
        // The padding is read after the change, so the expected size uses the padding at the new
        // scale.
        expected = Padded(loaded, Web(loaded)->GetContentSize());
    });
    EXPECT_EQ(pageSize, expected);
}

} // namespace
