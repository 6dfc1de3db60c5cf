#include "uikit/ctrl_icon_ex.h"
#include "uikit/dpi_handler.h"

#include <cwchar>

namespace SOUI {

namespace {

// Icon resources are kept under this type; "src2" names only the resource.
constexpr wchar_t kIconResType[] = L"ICON:";

// Leading decimal digits (after blanks and a sign); 0 when there are none.
int LeadingInt(const std::wstring& text)
{
    const long n = std::wcstol(text.c_str(), nullptr, 10);
    return n < 0 ? 0 : n > 100000 ? 100000 : static_cast<int>(n);
}

} // namespace

SCtrlIConEx::~SCtrlIConEx() { m_src2.clear(); }

int SCtrlIConEx::ScaledEdge(int design, int scale) { return ScaleLength(design, scale); }

HRESULT SCtrlIConEx::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    if (ToLower(name) != L"src2")
        return SIconWnd::SetAttribute(name, value, loading);
    SetIcon(nullptr);
    SAutoRefPtr<SBitmap> icon;
    icon.Attach(LoadSrc2Icon(ResolveValue(value)));
    SetIcon(icon);
    return S_FALSE;
}

SBitmap* SCtrlIConEx::LoadSrc2At(int px) const
{
    if (m_src2.empty())
        return nullptr;
    return LoadIconResource(kIconResType + m_src2, px);
}

SBitmap* SCtrlIConEx::LoadSrc2Icon(const std::wstring& value)
{
    const std::vector<std::wstring> parts = SplitText(value, L':');
    m_src2 = parts.front();
    if (parts.size() == 2) {
        m_designSize = LeadingInt(parts[1]);
        return LoadSrc2At(ScaledEdge(m_designSize, m_scale));
    }
    // No size given: the icon comes at its default size, and the design size
    // is what the control then measures, taken back to scale 100 and rounded
    // half up, so that a later scale change keeps the icon at the same size.
    SBitmap* icon = LoadSrc2At(0);
    SAutoRefPtr<SBitmap> current = m_icon;
    m_icon = icon;
    const int desired = GetDesiredSize(-1, -1).cx;
    m_icon = current;
    const int scale = m_scale > 0 ? m_scale : 100;
    m_designSize = (desired * 200 + scale) / (2 * scale);
    return icon;
}

void SCtrlIConEx::OnScaleChanged(int scale)
{
    if (m_src2.empty()) {
        // An icon from "src" only: the kit's icon control reloads it.
        SIconWnd::OnScaleChanged(scale);
        return;
    }
    SetIcon(nullptr);
    SAutoRefPtr<SBitmap> icon;
    icon.Attach(LoadSrc2At(ScaledEdge(m_designSize, scale)));
    SetIcon(icon);
    SWindow::OnScaleChanged(scale);
}

} // namespace SOUI
