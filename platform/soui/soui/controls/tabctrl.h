#pragma once
// "tabctrl" with "page" children: one page shows at a time, below a strip
// of tabs ("tabHeight" high, 0 for none; each "tabWidth" wide) that shows the
// pages' "title"s. A click on a tab, or Left/Right while the control has the
// focus, selects a page; SetCurSel selects from code. Changes fire
// EventTabSelChanging (which a handler may cancel) then EventTabSelChanged.
//
// Attributes: "curSel", "tabHeight", "tabWidth", "tabSkin" (states normal,
// hover, selected), "colorTabSel".

#include "soui/swnd.h"

namespace SOUI {

SOUI_EVENT_BEGIN(EventTabSelChanging, 11000, L"on_tab_sel_changing")
int uOldSel = -1;
int uNewSel = -1;
bool bCancel = false;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventTabSelChanged, 11001, L"on_tab_sel_changed")
int uOldSel = -1;
int uNewSel = -1;
SOUI_EVENT_END()

class STabPage : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"page")
public:
    using BaseClass = SWindow;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    const std::wstring& GetTitle() const { return m_title; }

private:
    std::wstring m_title;
};

class STabCtrl : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"tabctrl")
public:
    using BaseClass = SWindow;
    STabCtrl();
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnInitFinished(pugi::xml_node node) override;

    int GetPageCount() const;
    STabPage* GetPage(int index) const;
    int GetCurSel() const { return m_curSel; }
    // Shows the page; fires the events. False for a bad index, or when cancelled.
    bool SetCurSel(int index);
    CRect GetTabRect(int index) const;
    // The rectangle the pages fill.
    CRect GetPageRect() const;
    void UpdateChildrenPosition() override;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT, CPoint) override {}
    void OnMouseLeave() override;
    void OnScaleChanged(int scale) override;

private:
    void ShowOnly(int index);
    // Sets a tab's height or width; a change lays the pages out again.
    HRESULT SetTabSize(SLayoutSize& member, const std::wstring& value);

    int m_curSel = -1;
    int m_initialSel = 0;
    int m_hover = -1;
    SLayoutSize m_tabHeight{0.f, SLayoutSize::dp};
    SLayoutSize m_tabWidth{80.f, SLayoutSize::dp};
    SAutoRefPtr<ISkinObj> m_tabSkin;
    COLORREF m_colorTabSel = RGBA(0x33, 0x99, 0xff, 255);
};

} // namespace SOUI
