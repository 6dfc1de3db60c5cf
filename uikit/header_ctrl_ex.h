#pragma once
// SHeaderCtrlEx ("header2"): the kit's column header with its columns read
// from XML, stretched in proportion to their design widths to fill the
// header ("matchParent" 1), one-pixel dividers drawn with "dividerSkin"
// (and after the last column with "dividerRight"), and no resize pointer.

#include "uikit/header_look_ex.h"

namespace SOUI {

class SHeaderCtrlEx : public SHeaderCtrl {
    SOUI_CLASS_NAME(SHeaderCtrl, L"header2")
public:
    using BaseClass = SHeaderCtrl;

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool CreateChildren(pugi::xml_node node) override;
    bool OnSetCursor(const CPoint& pt, CursorKind& shape) override;

protected:
    void OnSize() override;
    void DrawItem(SRenderTarget& rt, const CRect& rect, int index, int state) override;

private:
    SHeaderLookEx m_look;
};

} // namespace SOUI
