#pragma once
// The conversion page on a headless window of its own: the program's
// resources and English pack, a controller over a fresh program-data folder,
// and the page bound to the controller's parameters and file list the way
// the page host binds it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapters/list_adapters.h"
#include "app_resources.h"
#include "controller/bll_main.h"
#include "env_override.h"
#include "pages/img_convert_msg.h"
#include "res/names.h"
#include "res/resource_names.h"
#include "shell/app_shell.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "temp_dir.h"
#include "uikit/ctrl_part.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/kit_engine_ui.h"
#include "uikit/register_controls.h"
#include "uikit/uikit_resources.h"

namespace convert_test {

// The page with the batch figures under the test's control.
class TestPage : public CImgConvertMsg {
public:
    using CImgConvertMsg::CImgConvertMsg;
    BatchFigures figures;
    mutable int figureReads = 0;

protected:
    BatchFigures ReadBatchFigures() const override
    {
        ++figureReads;
        return figures;
    }
};

// The main window stand-in: one part holding the page's layout. Notes the
// relayed messages that reached its own map (no part claimed them).
class HostWnd : public SOUI::SDlgBaseWnd {
public:
    HostWnd();
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    std::vector<UINT> hostSaw;
};

// The engine's tips and questions: counted and closed at once; texts through
// the kit's translator.
class QuietEngineUi : public SOUI::CKitEngineUi {
public:
    int ShowTip(const TipRequest& tip) override
    {
        tips.push_back(tip);
        return 100;
    }
    bool OpenFolder(HWND, const std::wstring& folder) override
    {
        opened.push_back(folder);
        return true;
    }
    std::vector<TipRequest> tips;
    std::vector<std::wstring> opened;
};

// The desktop's choosers: the folder chooser answers `folder` (cancelled
// when empty). Nothing else is used by the page.
class ChooserShell : public IAppShell {
public:
    std::wstring folder;
    int chooserRuns = 0;
    // The program's own list adapter, so that the page's list view shows it.
    std::shared_ptr<CIAdapterData> CreateFileList() override { return CreateFileListAdapter(); }
    IMainWnd* CreateMainWnd(const std::wstring&) override { return nullptr; }
    std::unique_ptr<IImgPartMgr> CreatePartMgr(IMainWnd&, CImgParam*) override { return nullptr; }
    int RunMessageLoop(IMainWnd&) override { return 0; }
    HWND CreateTooltip(const TooltipParams&) override { return nullptr; }
    int ShowErrorFileDialog(HWND, CAdtrError&) override { return 100; }
    int ShowSuccessDialog(HWND) override { return 100; }
    int ShowAnalyProgressDialog(HWND, IAnalyInterface&) override
    {
        ++analysisRuns;
        return 100;
    }
    int analysisRuns = 0;
    ChooserResult ShowFileChooser(const ChooserRequest&) override
    {
        ++chooserRuns;
        ChooserResult result;
        if (!folder.empty()) {
            result.end = ChooserEnd::Chosen;
            result.paths = {folder};
        }
        return result;
    }
};

class ConvertPageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    T* Find(const wchar_t* name) const
    {
        return wnd->FindChildByName2<T>(name);
    }
    SOUI::SWindow* Find(const wchar_t* name) const { return wnd->FindChildByName(name); }
    CImgParam& Param() { return ctrl->Param(); }
    // A command from the control, as a click makes it.
    void Click(const wchar_t* name);
    // Serves the queue and paints the window.
    void Paint();
    // Serves posted input through the application loop's filters (the
    // drop-down's among them), as the running program does.
    void PumpInput();

    TempDir data;
    std::unique_ptr<EnvOverride> dataEnv;
    std::unique_ptr<SOUI::SApplication> app;
    SOUI::SHeadlessBackend* backend = nullptr;
    QuietEngineUi engineUi;
    ChooserShell shell;
    std::unique_ptr<CBLLMain> ctrl;
    std::unique_ptr<HostWnd> wnd;
    SOUI::SCtrlPart* part = nullptr;
    std::unique_ptr<TestPage> page;
};

} // namespace convert_test
