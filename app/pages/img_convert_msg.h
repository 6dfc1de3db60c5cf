#pragma once
// The conversion page (page 1 of the main window), event side: the handlers
// of its controls, the refresh timer and files dropped on its list. Every action is the controller's or a write of
// the parameters record followed by UpdateUI. UI thread only.

#include <string>
#include <vector>

#include "pages/file_drop_handler.h"
#include "pages/img_convert_ui.h"

namespace SOUI {
class EventArgs;
}

class CImgConvertMsg : public CImgConvertUI, public IFileDropHandler {
public:
    CImgConvertMsg(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part) : CImgConvertUI(main, part) {}

    void OnPartInit() override;
    void OnPartCommand(UINT, UINT, HWND) override {}
    // The refresh, a conversion's result, the import and a pool's end; every
    // message is left unhandled (0) for the window's own handling.
    LRESULT OnPartMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPartCopyData(HWND, COPYDATASTRUCT*) override {}
    void OnPartTimer(UINT_PTR id) override;

    // Files and folders dropped on the list: 1 when every one was taken, and
    // 1 after the busy tip while a conversion runs.
    int OnDropFiles(const std::vector<std::wstring>& paths) override;

    bool IsInitialised() const { return m_initialised; }

private:
    void AttachHintTips();
    void SubscribeEvents();
    void SubscribeNumberOption(NumberOption& option);
    void OnFormatChosen(int index);
    void OnDpiChosen(int index);
    void OnOutDirChosen(int index);
    void OnNumberEditEnd(NumberOption& option, SOUI::EventArgs* evt);
    // A running batch took a copy of the options: a change now would reach
    // none of its files, so it is refused with the controller's busy tip and
    // the page shows the record's options again. True when refused.
    bool RefusedWhileBusy();

    bool m_initialised = false;
};
