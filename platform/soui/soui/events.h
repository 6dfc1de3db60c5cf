#pragma once
// Events: an argument object per kind, fired by a control, handled by
// subscribers of its event set, then bubbled to its owner or parent and
// finally to the host window.

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "soui/types.h"

namespace SOUI {

class SWindow;

struct EventArgs {
    EventArgs(SWindow* sender, int id, const wchar_t* name);
    virtual ~EventArgs() = default;
    int GetID() const { return id; }

    int id;
    std::wstring name;
    SWindow* sender;
    int idFrom;
    std::wstring nameFrom;
    // Number of subscribers that handled it; bubbling stops once it is set.
    int handled = 0;
    bool bubbleUp = true;
};

#define SOUI_EVENT_BEGIN(cls, ID, NAME)                                                                                \
    struct cls : EventArgs {                                                                                           \
        static constexpr int EventID = ID;                                                                             \
        static constexpr const wchar_t* EventName = NAME;                                                              \
        explicit cls(SWindow* sender) : EventArgs(sender, ID, NAME) {}
#define SOUI_EVENT_END()                                                                                               \
    }                                                                                                                  \
    ;

inline constexpr int EN_CHANGE = 0x0300;

SOUI_EVENT_BEGIN(EventSwndStateChanged, 8106, L"on_state_changed")
DWORD dwOldState = 0;
DWORD dwNewState = 0;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventSwndMouseHover, 9000, L"on_mouse_hover")
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventSwndMouseLeave, 9001, L"on_mouse_leave")
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventCmd, 10000, L"on_command")
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventCtxMenu, 10001, L"on_context_menu")
CPoint pt;
bool bCancel = false;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventItemPanelClick, 10007, L"on_itempanel_click")
WPARAM wParam = 0;
LPARAM lParam = 0;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventLBSelChanging, 12000, L"on_listbox_sel_changing")
int nNewSel = -1;
int nOldSel = -1;
bool bCancel = false;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventLBSelChanged, 12001, L"on_listbox_sel_changed")
int nNewSel = -1;
int nOldSel = -1;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventLVSelChanging, 15100, L"on_listview_select_changing")
int iOldSel = -1;
int iNewSel = -1;
bool bCancel = false;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventLVSelChanged, 15101, L"on_listview_select_changed")
int iOldSel = -1;
int iNewSel = -1;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventRENotify, 16000, L"on_richedit_notify")
DWORD iNotify = 0;
LPVOID pv = nullptr;
HRESULT hr = S_OK;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventSliderPos, 17000, L"on_slider_pos")
int nPos = 0;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventHeaderClick, 18000, L"on_header_click")
int iItem = -1;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventHeaderItemChanging, 18001, L"on_header_item_changing")
int iItem = -1;
int nWidth = 0;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventHeaderItemSwap, 18003, L"on_header_item_swap")
int iOldIndex = -1;
int iNewIndex = -1;
SOUI_EVENT_END()
SOUI_EVENT_BEGIN(EventCBSelChange, 19000, L"on_combobox_sel_change")
int nCurSel = -1;
SOUI_EVENT_END()
// A combo is about to open its drop-down; a subscriber may refuse it.
SOUI_EVENT_BEGIN(EventCBDropdown, 19001, L"on_combobox_dropdown")
bool bCancel = false;
SOUI_EVENT_END()

using EventHandler = std::function<bool(EventArgs*)>;

// The event id registered under a name, 0 when unknown. The kit's events are
// known from the start; controls add their own with RegisterEventName.
int EventIdFromName(const std::wstring& name);
void RegisterEventName(int id, const std::wstring& name);

// Subscribers of one control, by event id.
class SEventSet {
public:
    // Returns a subscription id for UnsubscribeEvent.
    int SubscribeEvent(int id, EventHandler handler);
    // A member function of an object as handler. Subscribing the same
    // function of the same object again adds nothing (its first
    // subscription id comes back), so code that binds handlers on every
    // refresh runs each once per event.
    template <class T>
    int SubscribeEvent(int id, T* obj, bool (T::*fn)(EventArgs*))
    {
        std::string key(reinterpret_cast<const char*>(&fn), sizeof(fn));
        key += typeid(T).name();
        return SubscribeKeyed(id, obj, std::move(key), [obj, fn](EventArgs* e) { return (obj->*fn)(e); });
    }
    // False when the name is not a registered event.
    bool SubscribeEvent(const std::wstring& name, EventHandler handler);
    void UnsubscribeEvent(int subscription);
    bool HasSubscribers(int id) const;

    // Muting stops firing (counted, so nested mutes work).
    void SetMutedState(bool muted) { m_mute += muted ? 1 : (m_mute > 0 ? -1 : 0); }
    bool IsMuted() const { return m_mute > 0; }

    // Calls the subscribers in subscription order; each that answers true
    // counts as having handled the event.
    void FireEvent(EventArgs& args);

private:
    struct Subscriber {
        int subscription;
        EventHandler handler;
        // Set for member-function subscribers: who and which function.
        const void* object = nullptr;
        std::string key;
    };
    int SubscribeKeyed(int id, const void* object, std::string key, EventHandler handler);
    std::map<int, std::vector<Subscriber>> m_subscribers;
    int m_nextSubscription = 1;
    int m_mute = 0;
};

} // namespace SOUI
