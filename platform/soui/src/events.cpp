/*
 * Maps event names to event IDs case-insensitively in one mutex-guarded, process-wide table, which
 * is prefilled with the built-in events and extended by RegisterEventName. SEventSet keeps a
 * subscriber list for each event ID, and each subscription gets a number from a running counter.
 * FireEvent calls every subscriber of the event's ID and counts those that report it handled. A
 * subscription number later removes that subscriber with UnsubscribeEvent.
 */
#include "soui/events.h"

#include <mutex>

#include "soui/swnd.h"
#include "soui/values.h"

namespace SOUI {

namespace {

struct EventNames {
    std::mutex lock;
    std::map<std::wstring, int> ids;

    EventNames()
    {
        // Each event type contributes its name, lowercased, under its ID. The null pointers only
        // carry the type.
        auto add = [this]<class E>(E*) { ids[ToLower(E::EventName)] = E::EventID; };
        add(static_cast<EventSwndStateChanged*>(nullptr));
        add(static_cast<EventSwndMouseHover*>(nullptr));
        add(static_cast<EventSwndMouseLeave*>(nullptr));
        add(static_cast<EventCmd*>(nullptr));
        add(static_cast<EventCtxMenu*>(nullptr));
        add(static_cast<EventItemPanelClick*>(nullptr));
        add(static_cast<EventLBSelChanging*>(nullptr));
        add(static_cast<EventLBSelChanged*>(nullptr));
        add(static_cast<EventLVSelChanging*>(nullptr));
        add(static_cast<EventLVSelChanged*>(nullptr));
        add(static_cast<EventRENotify*>(nullptr));
        add(static_cast<EventSliderPos*>(nullptr));
        add(static_cast<EventHeaderClick*>(nullptr));
        add(static_cast<EventHeaderItemChanging*>(nullptr));
        add(static_cast<EventHeaderItemSwap*>(nullptr));
        add(static_cast<EventCBSelChange*>(nullptr));
        add(static_cast<EventCBDropdown*>(nullptr));
    }
};

EventNames& Names()
{
    // The table is built on first use, holding the built-in entries.
    static EventNames names;
    return names;
}

} // namespace

EventArgs::EventArgs(SWindow* s, int eventId, const wchar_t* eventName)
    : id(eventId), name(eventName), sender(s), idFrom(s ? s->GetID() : 0), nameFrom(s ? s->GetName() : L"")
{
}

int EventIdFromName(const std::wstring& name)
{
    auto& names = Names();
    std::lock_guard guard(names.lock);
    auto it = names.ids.find(ToLower(name));
    // Zero stands for an unknown name.
    return it == names.ids.end() ? 0 : it->second;
}

void RegisterEventName(int id, const std::wstring& name)
{
    auto& names = Names();
    std::lock_guard guard(names.lock);
    // Registering a name again replaces the ID it maps to.
    names.ids[ToLower(name)] = id;
}

int SEventSet::SubscribeEvent(int id, EventHandler handler)
{
    // Numbers start from the counter and only ever increase, so no two subscriptions in a set
    // share one.
    const int subscription = m_nextSubscription++;
    m_subscribers[id].push_back({subscription, std::move(handler), nullptr, {}});
    return subscription;
}

int SEventSet::SubscribeKeyed(int id, const void* object, std::string key, EventHandler handler)
{
    // A repeated object and non-empty key pair returns the existing number and keeps the first
    // handler. An empty key never matches, so it always adds a new subscriber.
    for (const Subscriber& s : m_subscribers[id])
        if (s.object == object && !s.key.empty() && s.key == key)
            return s.subscription;
    const int subscription = m_nextSubscription++;
    m_subscribers[id].push_back({subscription, std::move(handler), object, std::move(key)});
    return subscription;
}

bool SEventSet::SubscribeEvent(const std::wstring& name, EventHandler handler)
{
    const int id = EventIdFromName(name);
    // An unknown name subscribes nothing.
    if (id == 0)
        return false;
    SubscribeEvent(id, std::move(handler));
    return true;
}

void SEventSet::UnsubscribeEvent(int subscription)
{
    // Every ID's list is searched, since a number does not say which event it belongs to.
    for (auto& [id, list] : m_subscribers)
        std::erase_if(list, [&](const Subscriber& s) { return s.subscription == subscription; });
}

bool SEventSet::HasSubscribers(int id) const
{
    auto it = m_subscribers.find(id);
    return it != m_subscribers.end() && !it->second.empty();
}

void SEventSet::FireEvent(EventArgs& args)
{
    if (IsMuted())
        return;
    auto it = m_subscribers.find(args.id);
    if (it == m_subscribers.end())
        return;
    // A handler may subscribe or unsubscribe: walk a copy.
    const std::vector<Subscriber> list = it->second;
    for (const auto& s : list)
        if (s.handler && s.handler(&args))
            ++args.handled;
}

} // namespace SOUI
