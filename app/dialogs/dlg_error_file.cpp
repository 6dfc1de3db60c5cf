#include "dialogs/dlg_error_file.h"

#include <cstdio>

#include "dialogs/text_button_width.h"
#include "res/names.h"
#include "res/resource_names.h"
#include "soui/app.h"
#include "soui/events.h"
#include "ui/engine_ui.h"
#include "uikit/mclistview_ex.h"

using namespace SOUI;

namespace {

// A list of the engine's own kind is shown through a copy of its rows.
CAdtrErrorAdapter* AdapterFor(CAdtrError& errors)
{
    if (auto* adapter = dynamic_cast<CAdtrErrorAdapter*>(&errors)) {
        adapter->AddRef();
        return adapter;
    }
    auto* copy = new CAdtrErrorAdapter();
    for (const ErrorRow& row : errors.GetRows())
        copy->InsertRow(row);
    copy->mode = errors.mode;
    copy->successCount = errors.successCount;
    copy->m_failures = errors.m_failures;
    return copy;
}

} // namespace

SDlgErrorFile::SDlgErrorFile(CAdtrError& errors, HWND mainWnd)
    : SDlgBase(R::layout::XML_DLG_ERRORFILE), m_errors(errors), m_mainWnd(mainWnd)
{
    m_adapter.Attach(AdapterFor(errors));
}

SDlgErrorFile::~SDlgErrorFile() = default;

std::wstring SDlgErrorFile::HeaderText(const CAdtrError& errors)
{
    // These lines are English in every language.
    if (errors.GetMode() != ERROR_MODE_CONVERT)
        return L"The selected file cannot be imported, please check the details and try again.";
    if (errors.GetCount() < 2)
        return L"Failed to export the file. Possible reason follows:";
    // The batch counts its failed files itself: they fall under several
    // codes, and rows of an import left in the list (a dialog closed by the
    // modal stack keeps them) are no failures.
    const int failed = errors.m_failures;
    wchar_t text[160];
    std::swprintf(text, sizeof text / sizeof text[0], L"Export Done! %d successful, %d failed, failure reason:",
                  errors.GetSuccessCount(), failed);
    return text;
}

bool SDlgErrorFile::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Ours first; the base's own initialisation follows.
    if (msg == WM_INITDIALOG)
        OnInitDialog();
    // The desktop's close (Alt+F4, the window menu) dismisses the list as the
    // close button does, so the same files are not reported twice.
    if (msg == WM_CLOSE) {
        if (!m_ended)
            EndAndClear(TIP_END_CANCEL);
        result = 0;
        return true;
    }
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

void SDlgErrorFile::OnInitDialog()
{
    m_adapter->Reload();
    if (auto* list = FindChildByName2<SMCListViewEx>(R::name::error_list_view))
        list->SetAdapter(m_adapter);
    if (SWindow* line = FindChildByName(R::name::txt_failnum))
        line->SetWindowText(HeaderText(*m_adapter));
    Widen();
}

void SDlgErrorFile::Widen()
{
    // In the window's own pixels, so the dialog grows alike at every scale.
    SWindow* root = FindChildByName(R::name::root);
    const int scale = GetRoot()->GetScale();
    const int grow = 32 * scale / 100;
    const CRect r = GetWindowRect();
    SetWindowPos(CRect(r.left - grow / 2, r.top, r.right + grow - grow / 2, r.bottom), SWP_NOZORDER | SWP_NOACTIVATE);
    if (root != nullptr) {
        const int width = root->GetWindowRect().Width() * 100 / scale + 32;
        root->SetAttribute(L"width", std::to_wstring(width), false);
    }
    FitButtonToText(FindChildByName(R::name::btn_service), 144);
    GetRoot()->RequestRelayout();
}

void SDlgErrorFile::EndAndClear(INT_PTR code)
{
    EndDialog(code);
    if (&m_errors != static_cast<CAdtrError*>(m_adapter.get()))
        m_errors.Clear();
    m_adapter->ClearRows();
}

void SDlgErrorFile::OpenContactPage()
{
    // The bottom bar of the main window knows the contact page: its support
    // button opens it.
    for (SHostWnd* host : SApplication::getSingleton().GetHosts()) {
        if (host->m_hWnd != m_mainWnd)
            continue;
        if (SWindow* button = host->FindChildByName(R::name::btn_customer))
            button->FireCommand();
        return;
    }
}

bool SDlgErrorFile::OnEvent(EventArgs& evt)
{
    if (evt.id == EventCmd::EventID) {
        if (evt.nameFrom == R::name::btn_close) {
            EndAndClear(TIP_END_CLOSE);
            return true;
        }
        if (evt.nameFrom == R::name::btn_service) {
            OpenContactPage();
            return true;
        }
        if (evt.nameFrom == R::name::btn_ok) {
            EndAndClear(TIP_END_OK);
            return true;
        }
    }
    return SDlgBase::OnEvent(evt);
}

// Return presses OK, as in every dialog of the desktop, while OK can be pressed.
bool SDlgErrorFile::OnKeyUnhandled(UINT vk)
{
    if (vk == VK_RETURN) {
        SWindow* ok = FindChildByName(R::name::btn_ok);
        if (ok != nullptr && ok->IsVisible(true) && !ok->IsDisabled(true)) {
            ok->FireCommand();
            return true;
        }
    }
    return SDlgBase::OnKeyUnhandled(vk);
}
