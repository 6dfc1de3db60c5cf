#pragma once
// SDlgWke: the modal dialog that shows one of the account web pages (login,
// registration, user centre, about, feedback) in a web view. The caller sets
// the page kind, runs it over the modal stack's top window and destroys it.

#include <string>

#include "modules/wke_api.h"
#include "uikit/dlg_base.h"

class SDlgWke : public SOUI::SDlgBase {
public:
    SDlgWke();
    ~SDlgWke() override;

    void SetPageKind(int kind) { m_pageKind = kind; }
    int GetPageKind() const { return m_pageKind; }
    // The page's engine view, null while the view does not exist.
    wkeWebView GetWebView() const;
    std::wstring GetUrl() const { return m_url; }
    // Loads the page of the kind into the dialog's web view.
    void BindPage(int kind);

private:
    int m_pageKind = 1;
    std::wstring m_url;
};
