#pragma once
// Placement of children inside a container.
//
// Absolute layout ("pos"): up to four items x1,y1[,x2,y2]. An item is an
// offset from the parent's near edge ("10"), from its far edge ("-10"; "-0" is
// the far edge itself), relative to the previous visible sibling's far edge
// ("[5") or near edge ("{5"), or a percentage of the parent ("%50"). With two
// items the size comes from "width"/"height" ("size"), -1 wrapping the
// content and -2 matching the parent.
//
// Linear layout (layout="vbox" or "hbox"): children follow one another with
// "interval" between them; each child has its size, an outer "extend", an
// optional "weight" sharing the space left, and is aligned across the
// direction by its "layout_gravity" or the parent's "gravity".

#include <memory>
#include <vector>

#include "soui/types.h"
#include "soui/values.h"

namespace SOUI {

class SWindow;

struct SPosItem {
    // Center ("|"): from the middle of the parent; a two-value pos centres
    // the control there along that axis.
    enum Ref { Near, Far, PrevFar, PrevNear, Percent, Center };
    Ref ref = Near;
    SLayoutSize offset;
};

enum Gravity { G_Undefined = -1, G_Left = 0, G_Center = 1, G_Right = 2 };

struct SLayoutParam {
    std::vector<SPosItem> pos;
    SLayoutSize width{SLayoutSize::kWrapContent, SLayoutSize::px};
    SLayoutSize height{SLayoutSize::kWrapContent, SLayoutSize::px};
    SLayoutSize extend[4];
    float weight = 0.f;
    Gravity gravity = G_Undefined;

    static bool ParsePos(const std::wstring& text, std::vector<SPosItem>& out);
    static bool ParseGravity(const std::wstring& text, Gravity& out);
};

class ILayout {
public:
    virtual ~ILayout() = default;
    // Moves the visible children of `parent` inside its layout rectangle.
    virtual void LayoutChildren(SWindow* parent) = 0;
    // The size the children need; `width`/`height` are the space offered (-1: unknown).
    virtual CSize MeasureChildren(SWindow* parent, int width, int height) = 0;
    virtual HRESULT SetAttribute(const std::wstring&, const std::wstring&) { return E_FAIL; }
};

class SAbsoluteLayout : public ILayout {
public:
    void LayoutChildren(SWindow* parent) override;
    CSize MeasureChildren(SWindow* parent, int width, int height) override;

private:
    CRect ChildRect(SWindow* child, const CRect& area, const CRect& prev, int scale);
};

class SLinearLayout : public ILayout {
public:
    explicit SLinearLayout(bool vertical) : m_vertical(vertical) {}
    void LayoutChildren(SWindow* parent) override;
    CSize MeasureChildren(SWindow* parent, int width, int height) override;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value) override;

private:
    bool m_vertical;
    Gravity m_gravity = G_Left;
    SLayoutSize m_interval;
};

// "vbox"/"vert", "hbox"/"horz", "absolute"/"soui"; null for anything else.
std::unique_ptr<ILayout> CreateLayout(const std::wstring& name);

} // namespace SOUI
