/*
 * Routes tooltip calls for a window tree to the tip registered for each control handle, with
 * handle 0 holding the manager's own text tip from construction. UpdateTip picks one tip by the
 * id's dwHi and falls back to handle 0. The broadcast calls reach each distinct tip once, so a tip
 * shared by many controls is not called repeatedly.
 */
#include "uikit/mgr_tooltip.h"

#include <algorithm>

#include "uikit/tooltip_cmn.h"

namespace SOUI {

SMgrTooltip::SMgrTooltip()
{
    if (IToolTip* text = CreateTextTip())
        m_tips[0] = text;
}

SMgrTooltip::~SMgrTooltip()
{
    // Taken before clearing, since the map entry is the only place the default tip is held.
    IToolTip* text = GetDefaultTip();
    m_tips.clear();
    DestroyTextTip(text);
}

IToolTip* SMgrTooltip::GetDefaultTip() const
{
    auto it = m_tips.find(0);
    return it == m_tips.end() ? nullptr : it->second;
}

std::vector<IToolTip*> SMgrTooltip::DistinctTips() const
{
    std::vector<IToolTip*> tips;
    for (const auto& [handle, tip] : m_tips)
        if (tip != nullptr && std::find(tips.begin(), tips.end(), tip) == tips.end())
            tips.push_back(tip);
    return tips;
}

bool SMgrTooltip::PreTranslateMessage(MSG* msg)
{
    for (IToolTip* tip : DistinctTips())
        if (tip->PreTranslateMessage(msg))
            return true;
    return false;
}

void SMgrTooltip::UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int scale)
{
    // A handle registered with null gets no tip at all; only a missing handle falls back to 0.
    auto it = m_tips.find(id.dwHi);
    if (it == m_tips.end())
        it = m_tips.find(0);
    if (it != m_tips.end() && it->second != nullptr)
        it->second->UpdateTip(id, rect, text, scale);
}

void SMgrTooltip::ClearTip()
{
    for (IToolTip* tip : DistinctTips())
        tip->ClearTip();
}

void SMgrTooltip::RelayEvent(const MSG* msg)
{
    for (IToolTip* tip : DistinctTips())
        tip->RelayEvent(msg);
}

void SMgrTooltip::SetToolTip(SWindow* wnd, IToolTip* tip, int)
{
    if (wnd == nullptr)
        return;
    for (SWindow* child : wnd->GetChildren())
        SetToolTip(child, tip);
    m_tips[wnd->GetSwnd()] = tip;
}

IToolTip* SMgrTooltip::SetTip(SWND handle, IToolTip* tip)
{
    // For a new handle operator[] inserts a null slot, so the result is null.
    IToolTip*& slot = m_tips[handle];
    return std::exchange(slot, tip);
}

void SMgrTooltip::RemoveTips(SWND handle) { m_tips.erase(handle); }

IToolTip* SMgrTooltip::CreateTextTip()
{
    auto* tip = new STooltipCmn;
    if (!tip->CreateTipWindow()) {
        delete tip;
        return nullptr;
    }
    return tip;
}

void SMgrTooltip::DestroyTextTip(IToolTip*& tip)
{
    // The window's end deletes the tip.
    if (auto* text = dynamic_cast<STooltipCmn*>(tip))
        text->DestroyWindow();
    tip = nullptr;
}

} // namespace SOUI
