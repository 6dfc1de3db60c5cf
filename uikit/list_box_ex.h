#pragma once
// SListBoxEx ("listboxEx"): the kit's list box with a choice of what is drawn
// before each item's text (its icon, a check mark or a radio mark), insets for
// every item, a gap between rows, its own wanted size, a rounded clip, the
// hovered item's text as tooltip, and its own mouse rules: a press below the
// items keeps the selection, and with hot tracking a release on an item
// reports the choice even when it is the selected one (a combo then closes
// and reports it again).
//
// Attributes (beyond the kit's list box): "imageType" ("icon", "check" or
// "radio", exactly so), "checkSkin", "radioSkin", "itemPadding" (left, top,
// right, bottom) and "interval" (the gap between rows).

#include "soui/controls/listbox.h"

namespace SOUI {

class SListBoxEx : public SListBox {
    SOUI_CLASS_NAME(SListBox, L"listboxEx")
public:
    using BaseClass = SListBox;
    enum ImageType { kImageIcon = 0, kImageCheck = 1, kImageRadio = 2 };

    SListBoxEx() = default;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    // The wanted size for the dimensions the layout leaves to the content.
    CSize GetDesiredSize(int widthHint, int heightHint) override;
    // Width: the image skin, the icon and text offsets, the widest item text
    // and the margins. Height: margins, padding and every row with the gaps
    // between them.
    CSize GetWantedSize() const;
    // Item rectangles depend on padding and interval: the whole list repaints.
    void RedrawItem(int index) override;

    int GetImageType() const { return m_imageType; }
    // The skin drawn before the text for an image type (null for none or another type).
    ISkinObj* GetImageSkin(int type) const;
    // The item's image index, 0 for an index out of range.
    int GetItemImageIndex(int index) const;
    // The item insets in pixels (left, top, right, bottom).
    CRect GetItemPaddingPx() const;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnScaleChanged(int scale) override;
    void DrawItem(SRenderTarget& rt, const CRect& rect, int index) override;
    int GetItemInterval() const override { return ScalePx(m_interval); }

private:
    int m_imageType = kImageIcon;
    SAutoRefPtr<ISkinObj> m_checkSkin;
    SAutoRefPtr<ISkinObj> m_radioSkin;
    SLayoutSize m_itemPadding[4];
    SLayoutSize m_interval;
};

} // namespace SOUI
