// Showing a menu: its pop-up windows, the modal loop that runs while it is
// open, and the keyboard and mouse inside it. Input of every window passes
// through the loop's filter, so the menu sees keys meant for its owner and
// presses outside its windows.
#include <algorithm>
#include <utility>

#include "soui/app.h"
#include "soui/kit_messages.h"
#include "soui/menu_ex.h"
#include "soui/menu_ex_wnd.h"

namespace SOUI {

namespace {

bool IsButtonDown(UINT msg)
{
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
           msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

bool IsKeyMessage(UINT msg)
{
    return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
}

// Keeps [start, start + size) inside [low, high): flips to end at `flipEnd`
// when it would pass `high`, then clamps.
LONG Place(LONG start, LONG size, LONG flipEnd, LONG low, LONG high)
{
    if (start + size > high)
        start = flipEnd - size;
    return std::clamp<LONG>(start, low, std::max<LONG>(low, high - size));
}

} // namespace

class SMenuEx::Tracker : public IMsgFilter {
public:
    Tracker(SMenuEx& menu, HWND owner, int scale) : m_menu(menu), m_owner(owner), m_scale(scale) {}
    ~Tracker() override { CloseFrom(0); }

    // The chosen id, 0 for none, -1 when the menu cannot be shown.
    int Run(CPoint at);
    void End(int id)
    {
        if (m_done)
            return;
        m_done = true;
        m_chosen = id;
        if (m_loop != nullptr)
            m_loop->Quit(0);
    }
    bool PreTranslateMessage(MSG* msg) override;
    // Ends the menu and hides its windows now, before its loop runs again.
    void EndNow()
    {
        End(0);
        for (const Level& level : m_levels)
            if (level.wnd != nullptr && IsWindow(level.wnd->m_hWnd))
                Backend().ShowWindow(level.wnd->m_hWnd, SW_HIDE);
    }

private:
    struct Level {
        std::vector<SMenuItemData>* items;
        std::unique_ptr<SMenuExWnd> wnd;
        int parentIndex;        // the item of the level above that opened it
        bool pointerIn = false; // the pointer moved in and has not left
        bool keysHere = false;  // the pointer left it unselected: keys act here
    };

    bool Open(std::vector<SMenuItemData>& items, int parentIndex);
    void CloseFrom(std::size_t level);
    int LevelOf(HWND hwnd) const;
    SMenuExPanel* Panel(std::size_t level) const { return m_levels[level].wnd->Panel(); }
    const SMenuItemData& Item(std::size_t level, int index) const { return (*m_levels[level].items)[index]; }
    // The deepest level with a highlighted item, or that the pointer left
    // unselected: where the keyboard acts.
    std::size_t KeyLevel() const;
    void SetHot(std::size_t level, int index);
    void OpenSubMenu(std::size_t level, bool selectFirst);
    void Activate(std::size_t level, int index);
    void MoveHot(std::size_t level, int step);
    void OnMouse(std::size_t level, UINT msg, CPoint pt);
    // The pointer left the level's window: its highlight goes, unless it
    // marks the item whose submenu is open. Nothing when it was not in.
    void OnLeave(std::size_t level);
    // `at` in screen coordinates.
    void OnWheel(std::size_t level, int delta, CPoint at);
    void OnKeyDown(UINT vk);
    // A typed character chooses the item whose key it is.
    void OnChar(wchar_t ch);
    void CheckOwner();
    bool OwnerShown() const
    {
        return m_owner != nullptr && Backend().IsWindowVisible(m_owner) && !Backend().IsIconic(m_owner);
    }

    SMenuEx& m_menu;
    HWND m_owner;
    int m_scale;
    CRect m_work;
    bool m_ownerHadFocus = false;
    bool m_ownerWasShown = false;
    std::vector<Level> m_levels;
    SMessageLoop* m_loop = nullptr;
    CPoint m_at;
    int m_chosen = 0;
    bool m_done = false;
};

int SMenuEx::Tracker::Run(CPoint at)
{
    m_at = at;
    m_work = Backend().GetMonitorWorkRect(m_owner);
    if (!Open(m_menu.m_items, -1))
        return -1;
    m_ownerHadFocus = m_owner != nullptr && Backend().GetFocus() == m_owner;
    m_ownerWasShown = OwnerShown();
    SMessageLoop loop;
    loop.AddMessageFilter(this);
    loop.AddIdleHandler([this] { CheckOwner(); });
    m_loop = &loop;
    std::vector<Tracker*>& shown = ShownTrackers();
    shown.push_back(this);
    PostMessageW(m_levels.front().wnd->m_hWnd, UM_MODAL_STARTED, 0, 0);
    loop.Run();
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
    m_loop = nullptr;
    CloseFrom(0);
    return m_chosen;
}

bool SMenuEx::Tracker::Open(std::vector<SMenuItemData>& items, int parentIndex)
{
    auto wnd = std::make_unique<SMenuExWnd>(m_menu.GetRootStyle(), items, m_scale);
    CSize size = wnd->GetMenuSize();
    // No taller than the work area; the rest is reached by scrolling.
    if (m_work.Height() > 0)
        size.cy = std::min<LONG>(size.cy, m_work.Height());
    CRect rect;
    HWND owner = m_owner;
    if (m_levels.empty()) {
        // At the point, flipped left or up when it would leave the work area.
        rect = CRect(CPoint(Place(m_at.x, size.cx, m_at.x, m_work.left, m_work.right),
                            Place(m_at.y, size.cy, m_at.y, m_work.top, m_work.bottom)),
                     size);
    } else {
        // Beside the parent item: right of its window, or left when there is no room.
        const Level& parent = m_levels.back();
        owner = parent.wnd->m_hWnd;
        const CRect parentRect = parent.wnd->GetWindowRect();
        const CRect item = Panel(m_levels.size() - 1)->ItemRect(parentIndex);
        const int offset = Panel(m_levels.size() - 1)->SubMenuOffset();
        const CRect pad = Panel(m_levels.size() - 1)->GetPadding();
        const LONG top = parentRect.top + item.top - pad.top;
        rect =
            CRect(CPoint(Place(parentRect.right + offset, size.cx, parentRect.left - offset, m_work.left, m_work.right),
                         Place(top, size.cy, parentRect.top + item.bottom + pad.bottom, m_work.top, m_work.bottom)),
                  size);
    }
    if (owner != nullptr && !IsWindow(owner))
        owner = nullptr;
    if (!wnd->Open(owner, rect))
        return false;
    m_levels.push_back(Level{&items, std::move(wnd), parentIndex});
    return true;
}

void SMenuEx::Tracker::CloseFrom(std::size_t level)
{
    // Each window goes while its object is whole, then the object.
    while (m_levels.size() > level) {
        m_levels.back().wnd->DestroyWindow();
        m_levels.pop_back();
    }
}

int SMenuEx::Tracker::LevelOf(HWND hwnd) const
{
    for (std::size_t i = 0; i < m_levels.size(); ++i)
        if (m_levels[i].wnd->m_hWnd == hwnd)
            return static_cast<int>(i);
    return -1;
}

std::size_t SMenuEx::Tracker::KeyLevel() const
{
    for (std::size_t i = m_levels.size(); i-- > 0;)
        if (Panel(i)->GetHot() >= 0 || m_levels[i].keysHere)
            return i;
    return 0;
}

void SMenuEx::Tracker::SetHot(std::size_t level, int index)
{
    if (Panel(level)->GetHot() != index)
        CloseFrom(level + 1);
    Panel(level)->SetHot(index);
}

void SMenuEx::Tracker::OpenSubMenu(std::size_t level, bool selectFirst)
{
    const int hot = Panel(level)->GetHot();
    if (hot < 0 || !Item(level, hot).HasSubMenu() || !Item(level, hot).enabled)
        return;
    if (m_levels.size() <= level + 1 && !Open((*m_levels[level].items)[hot].children, hot))
        return;
    if (selectFirst && Panel(level + 1)->GetHot() < 0)
        MoveHot(level + 1, 1);
}

void SMenuEx::Tracker::Activate(std::size_t level, int index)
{
    const SMenuItemData& item = Item(level, index);
    if (!item.IsSelectable())
        return;
    if (item.HasSubMenu())
        OpenSubMenu(level, true);
    else
        End(item.id);
}

void SMenuEx::Tracker::MoveHot(std::size_t level, int step)
{
    const int count = static_cast<int>(m_levels[level].items->size());
    int index = Panel(level)->GetHot();
    if (index < 0)
        index = step > 0 ? -1 : count;
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (Item(level, index).IsSelectable()) {
            SetHot(level, index);
            Panel(level)->EnsureVisible(index);
            return;
        }
    }
}

void SMenuEx::Tracker::OnMouse(std::size_t level, UINT msg, CPoint pt)
{
    const int index = Panel(level)->ItemFromPoint(pt);
    if (index < 0)
        return;
    if (msg == WM_MOUSEMOVE) {
        // Hovering highlights what can be chosen and opens submenus at once.
        if (!Item(level, index).IsSelectable())
            return;
        for (std::size_t i = level; i < m_levels.size(); ++i)
            m_levels[i].keysHere = false;
        SetHot(level, index);
        OpenSubMenu(level, false);
        return;
    }
    if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP)
        Activate(level, index);
}

void SMenuEx::Tracker::OnLeave(std::size_t level)
{
    if (!std::exchange(m_levels[level].pointerIn, false))
        return;
    const int hot = Panel(level)->GetHot();
    if (hot >= 0 && m_levels.size() > level + 1 && m_levels[level + 1].parentIndex == hot)
        return;
    SetHot(level, -1);
    m_levels[level].keysHere = true;
}

void SMenuEx::Tracker::OnWheel(std::size_t level, int delta, CPoint at)
{
    // Three lines a notch, as desktop lists scroll; a submenu would no
    // longer sit beside its item, so it closes, and the highlight follows
    // the item now under the pointer.
    if (!Panel(level)->ScrollBy(-delta * 3 * Panel(level)->LineHeight() / WHEEL_DELTA))
        return;
    CloseFrom(level + 1);
    OnMouse(level, WM_MOUSEMOVE, m_levels[level].wnd->ScreenToClient(at));
}

void SMenuEx::Tracker::OnKeyDown(UINT vk)
{
    const std::size_t level = KeyLevel();
    const int hot = Panel(level)->GetHot();
    switch (vk) {
    case VK_UP:
    case VK_DOWN:
        MoveHot(level, vk == VK_UP ? -1 : 1);
        return;
    case VK_RIGHT:
        OpenSubMenu(level, true);
        return;
    case VK_LEFT:
    case VK_ESCAPE:
        // One level back: a submenu opened by the mouse, the keyboard's
        // level, or (Escape at the top) the whole menu.
        if (m_levels.size() > level + 1)
            CloseFrom(level + 1);
        else if (level > 0)
            CloseFrom(level);
        else if (vk == VK_ESCAPE)
            End(0);
        return;
    case VK_RETURN:
    case VK_SPACE:
        if (hot >= 0)
            Activate(level, hot);
        return;
    case VK_MENU:
        End(0);
        return;
    default:
        return;
    }
}

void SMenuEx::Tracker::OnChar(wchar_t ch)
{
    const std::size_t level = KeyLevel();
    const int index = ch > L' ' ? Panel(level)->ItemFromMnemonic(ch) : -1;
    if (index < 0 || !Item(level, index).IsSelectable())
        return;
    SetHot(level, index);
    Activate(level, index);
}

void SMenuEx::Tracker::CheckOwner()
{
    // The menu goes when its owner goes, hides or is minimised, or loses the
    // focus to some other window.
    if (m_owner != nullptr && (!IsWindow(m_owner) || (m_ownerWasShown && !OwnerShown()))) {
        End(0);
        return;
    }
    const HWND focus = Backend().GetFocus();
    if (m_ownerHadFocus && focus != m_owner && LevelOf(focus) < 0)
        End(0);
}

bool SMenuEx::Tracker::PreTranslateMessage(MSG* msg)
{
    // Once the menu is over, what is left in the queue goes where it was sent.
    CheckOwner();
    if (m_done)
        return false;
    if (IsKeyMessage(msg->message)) {
        if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)
            OnKeyDown(static_cast<UINT>(msg->wParam));
        else if (msg->message == WM_CHAR)
            OnChar(static_cast<wchar_t>(msg->wParam));
        return true;
    }
    int level = LevelOf(msg->hwnd);
    if (msg->message == WM_MOUSELEAVE) {
        if (level >= 0)
            OnLeave(static_cast<std::size_t>(level));
        return false;
    }
    if (msg->message < WM_MOUSEFIRST || msg->message > WM_MOUSELAST)
        return false;
    // The pointer over one window is outside all the others.
    if (msg->message == WM_MOUSEMOVE) {
        for (std::size_t i = m_levels.size(); i-- > 0;)
            if (static_cast<int>(i) != level)
                OnLeave(i);
        level = LevelOf(msg->hwnd); // a leave may close levels
    }
    if (level >= 0 && msg->message == WM_MOUSEMOVE)
        m_levels[static_cast<std::size_t>(level)].pointerIn = true;
    if (level < 0) {
        // A press anywhere else dismisses the menu and goes no further.
        if (IsButtonDown(msg->message))
            End(0);
        return true;
    }
    if (msg->message == WM_MOUSEWHEEL)
        OnWheel(static_cast<std::size_t>(level), GET_WHEEL_DELTA_WPARAM(msg->wParam),
                CPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)));
    else if (msg->message != WM_MOUSEHWHEEL)
        OnMouse(static_cast<std::size_t>(level), msg->message,
                CPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)));
    return true;
}

UINT SMenuEx::TrackPopupMenu(UINT flags, int x, int y, HWND owner, int scale)
{
    if (m_tracker != nullptr || m_items.empty())
        return 0;
    if (owner == HWND_DESKTOP_SENTINEL || (owner != nullptr && !IsWindow(owner)))
        owner = nullptr;
    if (scale <= 0)
        scale = Backend().GetMonitorScale(owner);
    Tracker tracker(*this, owner, scale);
    m_tracker = &tracker;
    const int chosen = tracker.Run(CPoint(x, y));
    m_tracker = nullptr;
    if (chosen < 0)
        return 0;
    if (flags & TPM_RETURNCMD)
        return static_cast<UINT>(chosen);
    if (chosen != 0 && owner != nullptr)
        // The id in the low word; notify code 0 says it comes from a menu.
        SendMessageW(owner, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(chosen)), 0);
    return 1;
}

void SMenuEx::EndMenu()
{
    if (m_tracker != nullptr)
        m_tracker->End(0);
}

std::vector<SMenuEx::Tracker*>& SMenuEx::ShownTrackers()
{
    thread_local std::vector<Tracker*> shown;
    return shown;
}

void SMenuEx::EndShownMenus()
{
    // (A copy: ending one may end the others' loops as well.)
    const std::vector<Tracker*> shown = ShownTrackers();
    for (Tracker* tracker : shown)
        tracker->EndNow();
}

} // namespace SOUI
