#pragma once
// SDlgAnalyProgress: the modal dialog shown while added files are analysed.
// It starts the analysis, shows once a second which file is being read, how
// many of how many are done and a bar, and closes itself when the analysis
// thread reports its end. Closing it (its close button, Escape or the
// window's own close) only asks the analysis to stop after the file it is
// on; the dialog still waits for the end, so the files read so far are kept.

#include <string>

#include "uikit/dlg_base.h"

class IAnalyInterface;

namespace SOUI {
class SProgress;
}

class SDlgAnalyProgress : public SOUI::SDlgBase {
public:
    explicit SDlgAnalyProgress(IAnalyInterface& analysis);

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The analysis's completion callback, run on its thread: posts
    // WM_ANALY_FINISHED to the dialog. It takes the window, not the object,
    // because the thread may end after the dialog: a post to a window that
    // is gone is dropped.
    static void PostFinished(HWND dialog);

    // The bar's value for file `index` of `count` with `percent` of the
    // current file done (0 for no files).
    static unsigned ProgressValue(unsigned index, unsigned count, unsigned percent);
    // The name after the path's last separator; empty when there is none.
    static std::wstring FileNameOf(const std::wstring& path);

protected:
    bool OnEvent(SOUI::EventArgs& evt) override;
    // Escape stops the analysis, as the close button does.
    bool OnKeyUnhandled(UINT vk) override;

private:
    void OnInitDialog();
    // Shows where the analysis is.
    void Refresh();

    IAnalyInterface& m_analysis;
    SOUI::SProgress* m_progress = nullptr;
    SOUI::SWindow* m_fileName = nullptr;
    SOUI::SWindow* m_counter = nullptr;
    // "/N" after the current index.
    std::wstring m_counterTail;
};
