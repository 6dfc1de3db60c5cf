#pragma once
// SMgrTooltip: the tooltip object of the product's windows. It gives each
// control the tip window registered for it, and all others a plain text tip
// of its own (under handle 0).

#include <map>

#include "soui/swnd.h"
#include "soui/tooltip.h"

namespace SOUI {

class SMgrTooltip : public IToolTip {
public:
    // Creates the default text tip.
    SMgrTooltip();
    // Destroys the default text tip's window (the tip deletes itself).
    ~SMgrTooltip() override;
    SMgrTooltip(const SMgrTooltip&) = delete;
    SMgrTooltip& operator=(const SMgrTooltip&) = delete;

    // Each tip object is asked once, however many controls it serves.
    bool PreTranslateMessage(MSG* msg) override;
    // To the tip of the control named by the id, else to the default tip.
    void UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int scale) override;
    void ClearTip() override;
    void RelayEvent(const MSG* msg) override;

    // Registers `tip` (owned elsewhere) for `wnd` and every descendant,
    // replacing their earlier entries. The flag is not used.
    void SetToolTip(SWindow* wnd, IToolTip* tip, int flag = 0);
    // Sets one entry; returns the tip it replaced, or null.
    IToolTip* SetTip(SWND handle, IToolTip* tip);
    void RemoveTips(SWND handle);
    // A hidden text tip window, as the manager makes its default one.
    static IToolTip* CreateTextTip();
    // Destroys a text tip made by CreateTextTip and clears the pointer.
    static void DestroyTextTip(IToolTip*& tip);

    IToolTip* GetDefaultTip() const;

private:
    // Each tip once, in key order of its first entry.
    std::vector<IToolTip*> DistinctTips() const;

    std::map<SWND, IToolTip*> m_tips;
};

} // namespace SOUI
