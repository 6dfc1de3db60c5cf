#pragma once
// SHostBase: what the product's window bases (the plain window base and the
// modal dialog base) add to a kit host, in one place:
//  - a list of part windows that the host relays commands, timers, copy-data
//    and user messages to, in order, until one of them takes the message;
//  - the window's own theme styles, read from the layout's "themeStyle" and
//    seen by this window's controls only;
//  - the tooltip manager in place of the tooltip the application's factory
//    gave the host;
//  - the minimum size kept when the display changes;
//  - running the records other threads hand to the UI thread.
// Each base writes its own message map from these pieces.

#include <string>
#include <vector>

#include "soui/host_wnd.h"

namespace SOUI {

class SMgrTooltip;

// The work behind SHostBase that does not depend on the host class.
namespace host_base {

// A part as the list keeps it: the handle tells whether it still exists.
struct PartEntry {
    SWindow* wnd;
    SWND swnd;
};

// Sends the message to each part that still exists, first to last, until one
// reports it handled; true when one did.
bool RelayToParts(const std::vector<PartEntry>& parts, UINT msg, WPARAM wParam, LPARAM lParam);
// Messages from WM_USER up that go to the parts: all but the toolkit's own.
bool IsRelayedUserMessage(UINT msg);
// Fills `pool` with the current theme's group of the layout root's
// "themeStyle" and makes it the host's own pool when it holds entries; a
// second call starts from an empty pool.
void ApplyOwnTheme(SHostWnd& host, SStylePool& pool, pugi::xml_node root);
// Replaces the kit's tooltip `tip` (filtering `loop`) by a new tooltip
// manager; null stays null.
IToolTip* ReplaceToolTip(IToolTip* tip, SMessageLoop* loop);
// Removes and deletes `tip` when it is a tooltip manager; true when it was.
bool DropMgrTooltip(IToolTip* tip, SMessageLoop* loop);
// `tip` when it is a tooltip manager, else null. Out of the template, so
// that this header needs no more of the manager than its name: the manager's
// tip windows are themselves windows built on this base.
SMgrTooltip* AsMgrTooltip(IToolTip* tip);
// WM_DISPLAYCHANGE: a window lower than its minimum height (at its scale)
// grows to the minimum, no larger than the screen, keeping its top-left.
void KeepMinSize(SHostWnd& host, LPARAM screenSize);
// WM_INITDIALOG: records queued before a window could take them go out again.
void FlushMainThreadTasks();
// WM_MAIN_THREAD_TASK: runs the record named by wParam (owner) and lParam
// (record id) when this window is the dispatcher's target and it is pending.
void RunMainThreadTask(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace host_base

template <class THost>
class SHostBase : public THost {
public:
    explicit SHostBase(const std::wstring& layoutResId) : THost(layoutResId), m_ownStyles(AdoptRef(new SStylePool)) {}

    // Parts in the order added; the list does not own them and takes one
    // twice if asked.
    void AddPart(SWindow* part)
    {
        if (part != nullptr)
            m_parts.push_back({part, part->GetSwnd()});
    }
    // Removes the first entry of `part`, keeping the order of the rest.
    void RemovePart(SWindow* part)
    {
        for (auto it = m_parts.begin(); it != m_parts.end(); ++it)
            if (it->wnd == part) {
                m_parts.erase(it);
                return;
            }
    }
    void RemoveAllParts() { m_parts.clear(); }
    std::vector<SWindow*> GetParts() const
    {
        std::vector<SWindow*> parts;
        for (const host_base::PartEntry& p : m_parts)
            parts.push_back(p.wnd);
        return parts;
    }

    // The host's tooltip when it is the tooltip manager, else null
    // (uikit/mgr_tooltip.h declares what it offers).
    SMgrTooltip* GetMgrTooltip() const { return host_base::AsMgrTooltip(this->m_tip); }

    // The window's own theme styles (empty when its layout has none).
    SStylePool* GetOwnStyles() const { return m_ownStyles; }

protected:
    // The theme styles are in place before the kit creates the controls.
    bool InitFromXml(pugi::xml_node root) override
    {
        host_base::ApplyOwnTheme(*this, *m_ownStyles, root);
        return THost::InitFromXml(root);
    }

    bool RelayToParts(UINT msg, WPARAM wParam, LPARAM lParam) const
    {
        return host_base::RelayToParts(m_parts, msg, wParam, lParam);
    }
    // After the kit host's creation (which made the kit's tooltip).
    void ReplaceToolTip()
    {
        if (m_replaceToolTip)
            this->m_tip = host_base::ReplaceToolTip(this->m_tip, this->GetMsgLoop());
    }
    // On WM_DESTROY, before the kit host's own handling.
    void DropToolTip()
    {
        if (m_replaceToolTip && host_base::DropMgrTooltip(this->m_tip, this->GetMsgLoop()))
            this->m_tip = nullptr;
    }

    bool m_replaceToolTip = true;

private:
    std::vector<host_base::PartEntry> m_parts;
    SAutoRefPtr<SStylePool> m_ownStyles;
};

} // namespace SOUI
