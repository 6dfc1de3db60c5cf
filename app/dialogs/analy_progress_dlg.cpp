/*
 * Starts the analysis when the dialog initialises and polls it on a one-second timer, while the
 * analysis thread's completion callback posts the message that ends the dialog. Every cancel path
 * only calls Cancel and leaves the window open, so the dialog ends only on WM_ANALY_FINISHED.
 */
#include "dialogs/analy_progress_dlg.h"

#include "analysis/analyze_task.h"
#include "path/path_separator.h"
#include "res/names.h"
#include "res/resource_names.h"
#include "shell/shell_messages.h"
#include "soui/controls/basic_controls.h"
#include "win/winapi.h"

using namespace SOUI;

namespace {

constexpr UINT ANALY_PROGRESS_MS = 1000;

} // namespace

SDlgAnalyProgress::SDlgAnalyProgress(IAnalyInterface& analysis)
    : SDlgBase(R::layout::XML_DLG_ANALYPROGRESS), m_analysis(analysis)
{
}

unsigned SDlgAnalyProgress::ProgressValue(unsigned index, unsigned count, unsigned percent)
{
    if (count == 0)
        return 0;
    // Adds the finished files' share to the current file's share. For file 2 of 4 at 50%, that is
    // 200/4 = 50 plus (5000/4)/100 = 12, giving 62; integer division rounds each part down.
    return index * 100 / count + (percent * 100 / count) / 100;
}

std::wstring SDlgAnalyProgress::FileNameOf(const std::wstring& path)
{
    const size_t sep = path.rfind(kPathSeparator);
    // A path with no separator yields an empty name rather than the whole path.
    return sep == std::wstring::npos ? std::wstring() : path.substr(sep + 1);
}

void SDlgAnalyProgress::PostFinished(HWND dialog) { PostMessageW(dialog, WM_ANALY_FINISHED, 0, 0); }

void SDlgAnalyProgress::OnInitDialog()
{
    ::SetTimer(m_hWnd, TIMER_ANALY_PROGRESS, ANALY_PROGRESS_MS, nullptr);
    const HWND self = m_hWnd;
    // Captures only the window handle, so a callback that arrives after the object is gone touches
    // nothing of it.
    m_analysis.Start([self] { PostFinished(self); });
    m_fileName = FindChildByName(R::name::txt_filename);
    m_counter = FindChildByName(R::name::txt_analyprogress);
    m_progress = FindChildByName2<SProgress>(R::name::progress_analy);
    // The total is read once, so the counter's tail stays fixed while the dialog shows.
    m_counterTail = L"/" + std::to_wstring(m_analysis.GetCount());
    // Fills the lines at once instead of leaving them blank for the first second.
    Refresh();
}

void SDlgAnalyProgress::Refresh()
{
    std::wstring path;
    const int index = m_analysis.GetCurrent(path);
    const int count = m_analysis.GetCount();
    const int percent = m_analysis.GetCurrentPercent();
    // Past the last file no path is read: the name line empties.
    if (index >= count)
        path.clear();
    if (m_progress != nullptr)
        m_progress->SetValue(static_cast<int>(ProgressValue(static_cast<unsigned>(std::max(index, 0)),
                                                            static_cast<unsigned>(std::max(count, 0)),
                                                            static_cast<unsigned>(std::max(percent, 0)))));
    const std::wstring name = FileNameOf(path);
    if (m_fileName != nullptr) {
        m_fileName->SetWindowText(name);
        m_fileName->SetToolTipText(name);
    }
    if (m_counter != nullptr)
        m_counter->SetWindowText(std::to_wstring(index) + m_counterTail);
}

bool SDlgAnalyProgress::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_INITDIALOG:
        // Ours first, then the dialog base's own initialisation.
        OnInitDialog();
        break;
    case WM_TIMER:
        if (wParam == TIMER_ANALY_PROGRESS)
            Refresh();
        break;
    case WM_ANALY_FINISHED:
        EndDialog(1);
        result = 0;
        // Handled here, so the base never sees the message.
        return true;
    case WM_CLOSE:
        // The window manager's close stops the analysis like the close
        // button; ending here would leave the caller waiting for every
        // remaining file with no window shown.
        m_analysis.Cancel();
        result = 0;
        return true;
    default:
        break;
    }
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

bool SDlgAnalyProgress::OnEvent(EventArgs& evt)
{
    if (evt.id == EventCmd::EventID && evt.nameFrom == R::name::btn_close) {
        m_analysis.Cancel();
        return true;
    }
    return SDlgBase::OnEvent(evt);
}

bool SDlgAnalyProgress::OnKeyUnhandled(UINT vk)
{
    if (vk == VK_ESCAPE) {
        m_analysis.Cancel();
        return true;
    }
    return SDlgBase::OnKeyUnhandled(vk);
}
