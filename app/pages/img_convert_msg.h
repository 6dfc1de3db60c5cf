#pragma once
// The conversion page (page 1 of the main window), event side: the handlers
// of its controls, the controller's task messages, the refresh timer and
// files dropped on its list. Every action is the controller's or a write of
// the parameters record followed by UpdateUI. UI thread only.

#include <string>
#include <vector>

#include "pages/file_drop_handler.h"
#include "pages/img_convert_ui.h"

namespace SOUI {
class EventArgs;
}

// The imaging library's start: program folder, temporary-file folder and
// error-log path, all UTF-8.
using InitMagickFn = bool (*)(const char* programDir, const char* moduleImageDir, const char* errorLogPath);

class CImgConvertMsg : public CImgConvertUI, public IFileDropHandler {
public:
    // Starts the imaging library and clears its leftover temporary files.
    CImgConvertMsg(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part);
    // Clears the imaging library's temporary files.
    ~CImgConvertMsg() override;

    void OnPartInit() override;
    void OnPartCommand(UINT, UINT, HWND) override {}
    LRESULT OnPartMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPartCopyData(HWND, COPYDATASTRUCT*) override {}
    void OnPartTimer(UINT_PTR id) override;

    // Files and folders dropped on the list; refused (1) while converting.
    int OnDropFiles(const std::vector<std::wstring>& paths) override;

    bool IsInitialised() const { return m_initialised; }

    // What the constructor calls to start the imaging library (tests
    // replace it to see the arguments).
    static InitMagickFn s_initMagick;

private:
    void AttachHintTips();
    void SubscribeEvents();
    void SubscribeNumberOption(NumberOption& option);
    void OnFormatChosen(int index);
    void OnDpiChosen(int index);
    void OnOutDirChosen(int index);
    void OnNumberEditEnd(NumberOption& option, SOUI::EventArgs* evt);

    bool m_initialised = false;
};
