#pragma once
// SCtrlHeaderCtrl ("ctrlheader"): the kit's column header with its columns
// read from XML and, with "matchParent" 1, the spare width of the header
// (in layout units, at the control's scale) shared among the columns with a
// "weight" in proportion to it; columns of weight 0 keep their design width.
// With "weightEx" the first weighted column never shrinks below its design
// width. Dividers and pointer as in "header2".

#include "uikit/header_look_ex.h"

namespace SOUI {

class SCtrlHeaderCtrl : public SHeaderCtrl {
    SOUI_CLASS_NAME(SHeaderCtrl, L"ctrlheader")
public:
    using BaseClass = SHeaderCtrl;

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool CreateChildren(pugi::xml_node node) override;
    bool OnSetCursor(const CPoint& pt, CursorKind& shape) override;

    // A new design width for a column, which becomes its width.
    bool SetDesignWidth(int index, int width);
    // The same for the last column titled `text`.
    bool SetDesignWidthByText(const std::wstring& text, int width);

protected:
    void OnSize() override;
    void OnScaleChanged(int scale) override;
    void DrawItem(SRenderTarget& rt, const CRect& rect, int index, int state) override;

private:
    // Shares the spare width among the weighted columns.
    void ApplyWeights();

    SHeaderLookEx m_look;
    std::vector<int> m_weights;
    bool m_weightEx = false;
};

} // namespace SOUI
