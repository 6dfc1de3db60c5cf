#pragma once
// An ordered map with a recursive lock that is taken only while its switch
// is on (it is off at construction).

#include <map>
#include <mutex>

template <typename Key, typename Value>
class CLockedMap {
public:
    using Map = std::map<Key, Value>;

    void EnableLock(bool on) { m_lockOn = on; }

    void Set(const Key& key, const Value& value)
    {
        Guard guard(*this);
        m_map[key] = value;
    }
    // The stored value, inserted empty when absent. Only the lookup is
    // guarded; the caller works on the value outside the lock.
    Value& GetRef(const Key& key)
    {
        Guard guard(*this);
        return m_map[key];
    }
    bool Contains(const Key& key) const
    {
        Guard guard(*this);
        return m_map.count(key) != 0;
    }
    // A copy taken under the lock.
    Map GetMap() const
    {
        Guard guard(*this);
        return m_map;
    }
    bool Empty() const
    {
        Guard guard(*this);
        return m_map.empty();
    }

private:
    class Guard {
    public:
        explicit Guard(const CLockedMap& owner) : m_locked(owner.m_lockOn ? &owner.m_mutex : nullptr)
        {
            if (m_locked)
                m_locked->lock();
        }
        ~Guard()
        {
            if (m_locked)
                m_locked->unlock();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        std::recursive_mutex* m_locked;
    };

    Map m_map;
    mutable std::recursive_mutex m_mutex;
    bool m_lockOn = false;
};
