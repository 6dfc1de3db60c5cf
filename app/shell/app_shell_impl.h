#pragma once
// CAppShell: the application as the controller sees it: the real main
// window and pages, the program's dialogs, the desktop's file and folder
// choosers and the image tooltip window.

#include <memory>

#include "shell/app_shell.h"
#include "soui/desktop_services.h"

class SMsgMain;

class CAppShell : public IAppShell {
public:
    CAppShell();
    ~CAppShell() override;

    std::shared_ptr<CIAdapterData> CreateFileList() override;
    std::shared_ptr<CAdtrError> CreateErrorList() override;
    IMainWnd* CreateMainWnd(const std::wstring& layout) override;
    std::unique_ptr<IImgPartMgr> CreatePartMgr(IMainWnd& main, CImgParam* param) override;
    int RunMessageLoop(IMainWnd& main) override;
    HWND CreateTooltip(const TooltipParams& params) override;
    int ShowErrorFileDialog(HWND owner, CAdtrError& errors) override;
    int ShowSuccessDialog(HWND owner) override;
    int ShowAnalyProgressDialog(HWND owner, IAnalyInterface& analysis) override;
    ChooserResult ShowFileChooser(const ChooserRequest& request) override;

    // The main window once made (it lives as long as the shell).
    SMsgMain* GetMainWnd() const { return m_main.get(); }

private:
    std::unique_ptr<SMsgMain> m_main;
};

// The choosers' file types as the desktop's filters ("*.jpg;*.jpeg" split).
std::vector<SOUI::FileFilter> ToFileFilters(const std::vector<FileType>& types);
