#pragma once
// SDlgTipChina: the program's message and confirmation box. A title, an
// optional image, lines of text in a scrollable area, up to two buttons (OK
// and Cancel) and a close button. Built on the stack, configured, shown with
// DoModal or DoModalTop; the end code (TIP_END_* of base/tip_end.h)
// says how it closed: 1 OK, 2 Cancel or the system's close, 8 the close
// button, 100 the modal stack.

#include <functional>
#include <string>
#include <vector>

#include "uikit/dlg_base.h"

namespace SOUI {

class SButton;
class SImageWnd;
class SScrollView;

class SDlgTipChina : public SDlgBase {
public:
    // A callback of a button: false keeps the dialog open.
    using Veto = std::function<bool()>;

    // Both lines are kept, even empty ones (an empty line shows nothing).
    SDlgTipChina(std::wstring title, std::wstring line1, std::wstring line2, std::wstring imageSkin,
                 std::wstring okText, std::wstring cancelText);
    SDlgTipChina(std::wstring title, std::wstring okText, std::wstring cancelText);
    SDlgTipChina();

    SDlgTipChina& AddText(std::wstring line);
    SDlgTipChina& SetTitle(std::wstring text);
    SDlgTipChina& SetImageSkin(std::wstring skinName);
    SDlgTipChina& SetOkText(std::wstring text);
    SDlgTipChina& SetCancelText(std::wstring text);
    SDlgTipChina& SetCentre();
    // How many lines the text area shows before it scrolls (-1: all).
    SDlgTipChina& SetVisibleLines(int count);
    SDlgTipChina& SetOkCallback(Veto callback);
    SDlgTipChina& SetCancelCallback(Veto callback);
    SDlgTipChina& SetEditable(bool editable);
    SDlgTipChina& SetTopmost(bool topmost);
    SDlgTipChina& ResetSize();
    bool IsTopmost() const { return m_topmost; }
    bool IsInitialised() const { return m_initialised; }
    const std::vector<std::wstring>& GetLines() const { return m_lines; }

    // Fills the controls from the texts; only while the window exists.
    void UpdateContent();
    SDlgTipChina& Refresh();
    // Text and tooltip of a control, which shows only with a text.
    void SetControlText(SWindow* ctrl, const std::wstring& text);

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool OnEvent(EventArgs& evt) override;

private:
    void OnInitDialog(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The line control of a text; null for an empty text.
    SWindow* CreateLine(const std::wstring& text);
    void ShowButton(SWindow* button, const std::wstring& text);
    // The window at its content's size, no narrower than the minimum width.
    void FitWindow();

    std::wstring m_title;
    std::wstring m_imageSkin;
    std::wstring m_okText;
    std::wstring m_cancelText;
    std::vector<std::wstring> m_lines;
    Veto m_onOk;
    Veto m_onCancel;
    int m_visibleLines = -1;
    int m_maxTextWidth = 800;
    int m_minWidth = 320;
    bool m_centre = false;
    bool m_editable = false;
    bool m_topmost = false;
    bool m_initialised = false;

    SWindow* m_titleCtrl = nullptr;
    SImageWnd* m_image = nullptr;
    SScrollView* m_textArea = nullptr;
    SWindow* m_background = nullptr;
    SButton* m_ok = nullptr;
    SButton* m_cancel = nullptr;
    SButton* m_close = nullptr;
};

} // namespace SOUI
