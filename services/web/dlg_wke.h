#pragma once
// SDlgWke: the modal dialog that shows one of the account web pages (login,
// registration, user centre, about, feedback) in a web view. The caller sets
// the page kind, runs it over the modal stack's top window and destroys it.
//
// It shows a loading panel while the page loads, then fits the window to the
// page's content and fades it in, or shows an error panel with a refresh
// link. Pages talk back through the page functions (page_functions.h), which
// post WM_WKE_JS_NOTIFY to the dialog:
//   0, 1      end with that code      -1   end with 8
//   -2        end with -2             -3   end with -3
//   12, 14    show the registration (8) or login (7) page in this dialog
// The dialog ends once: a code arriving after it ended (a page's, Esc, a
// button) changes nothing. The window's controls are forgotten with it, and
// the page functions it bound are unbound unless another open dialog has
// them too.

#include <string>

#include "modules/wke_api.h"
#include "uikit/dlg_base.h"
#include "web/page_functions.h"

namespace SOUI {
class SWkeWebkit;
} // namespace SOUI

class SDlgWke : public SOUI::SDlgBase {
public:
    SDlgWke();
    ~SDlgWke() override;

    void SetPageKind(int kind) { m_pageKind = kind; }
    int GetPageKind() const { return m_pageKind; }
    // The page's engine view, null while the control or its view does not exist.
    wkeWebView GetWebView() const;
    std::wstring GetUrl() const { return m_url; }
    // Loads the page of `kind` into the running dialog: binds its page
    // functions, sets its address and shows the error panel at once when
    // the kind has no address.
    void BindPage(int kind);
    // Back to page kind 1 and no load result, with the controls forgotten.
    void Reset();

    // Ends the dialog with `code` unless it has ended already.
    void EndDialog(INT_PTR code) override;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool OnEvent(SOUI::EventArgs& evt) override;

private:
    void OnInitDialog();
    void OnJsNotify(int code);
    // `replay`: the last result again after a DPI change, for the sizes only.
    void OnLoadResult(int result, bool replay);
    void OnDpiChanged();
    void SwitchPage();
    void Reload();
    void ShowLoading(bool show);
    void ShowError(bool show);
    void HideCaption();
    void SetCorner(int radius);
    void NotifySupportPage();
    int Scale();
    // The window's new size at its current top-left.
    void Resize(SOUI::CSize size);
    // `size` plus the root's padding on each side.
    SOUI::CSize WithPadding(SOUI::CSize size);
    std::wstring BuildRegisterUrl();

    int m_pageKind = 1;
    int m_lastResult = -9999;
    // A load result arrived for the current page (the last result is real).
    bool m_hasResult = false;
    bool m_initialised = false;
    bool m_loadingShown = false;
    std::wstring m_url;
    PageFunctionHold m_functions;

    SOUI::SWindow* m_wndRoot = nullptr;
    SOUI::SWindow* m_caption = nullptr;
    SOUI::SWindow* m_loading = nullptr;
    SOUI::SWindow* m_error = nullptr;
    SOUI::SWkeWebkit* m_web = nullptr;
    SOUI::SWindow* m_title = nullptr;
};
