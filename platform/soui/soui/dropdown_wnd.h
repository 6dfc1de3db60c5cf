#pragma once
// SDropDownWnd: a pop-up host window that a control (its owner) opens below
// or above itself, e.g. a combo box's list. It does not take the activation;
// while it is open it filters the loop's messages: keys meant for the owner's
// window go to the pop-up's focused control, Escape closes it, and a button
// press on any other window closes it. The owner control closes it when it
// loses the focus (which it also does when its window loses the focus).
// However its window goes (EndDropDown, a close, its owner's window going),
// the owner is told once, also when the pop-up is deleted while open. The
// pop-up must not be deleted from OnDestroyDropDown; OnFinalMessage may.

#include "soui/host_wnd.h"

namespace SOUI {

class SDropDownWnd;

class ISDropDownOwner {
public:
    virtual ~ISDropDownOwner() = default;
    virtual SWindow* GetDropDownOwner() = 0;
    // The pop-up exists (its root is empty): move controls into it here.
    virtual void OnCreateDropDown(SDropDownWnd* dropDown) = 0;
    // The pop-up's window is going, its tree still whole: take controls back here.
    virtual void OnDestroyDropDown(SDropDownWnd* dropDown) = 0;
};

class SDropDownWnd : public SHostWnd, public IMsgFilter {
public:
    explicit SDropDownWnd(ISDropDownOwner* owner);
    // A pop-up deleted while open still goes through its own OnDestroy.
    ~SDropDownWnd() override;

    // Opens at `screenRect`; `style` (may be empty) gives the root's
    // attributes (the owner's "dropdownStyle" node), and the window's own
    // ("translucent"). False when it cannot open.
    bool Create(const CRect& screenRect, pugi::xml_node style = {});
    // Closes the pop-up; the code tells the owner why (IDOK when a choice was made).
    void EndDropDown(UINT code = IDCANCEL);
    UINT GetExitCode() const { return m_exitCode; }
    ISDropDownOwner* GetOwner() const { return m_owner; }

    // Where a pop-up of `size` goes for an owner at `ownerRect` (screen
    // coordinates): below it when it fits in the work area, else above it when
    // that fits, else wherever there is more room; kept inside horizontally.
    static CRect CalcPopupRect(const CRect& ownerRect, CSize size, const CRect& workArea);
    // The padding that a root given `style` has at `scale`: the pop-up's
    // frame (border and shadow) round what the owner puts into it.
    static CRect StylePadding(pugi::xml_node style, int scale);

    bool PreTranslateMessage(MSG* msg) override;
    // The pop-up's list shows its current item by its tint, never by a ring.
    bool IsFocusCueShown() override { return false; }

protected:
    int OnCreate() override;
    void OnDestroy() override;

    // Reads the window's own attributes of `style`, its classes included.
    void ReadStyleWindowAttributes(pugi::xml_node style, const SWindow& ownerCtrl);

    ISDropDownOwner* m_owner;
    HWND m_ownerHwnd = nullptr;
    UINT m_exitCode = IDCANCEL;
    bool m_ending = false;
    std::unique_ptr<pugi::xml_document> m_style;
};

} // namespace SOUI
