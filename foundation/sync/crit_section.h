#pragma once
// A recursive lock that knows its owning thread. Leaving does nothing unless
// the calling thread owns it, so a stray leave cannot release another
// thread's hold.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class CCritSection {
public:
    CCritSection() = default;
    CCritSection(const CCritSection&) = delete;
    CCritSection& operator=(const CCritSection&) = delete;

    void enter();
    bool tryEnter();
    void leave();
    bool ownedByCaller() const { return m_owner.load() == std::this_thread::get_id(); }

private:
    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    std::uint32_t m_depth = 0; // touched only by the owner
};

// Enters on construction and leaves at the end of the scope.
class CCritSectionGuard {
public:
    explicit CCritSectionGuard(CCritSection& section) : m_section(&section)
    {
        m_section->enter();
        m_held = 1;
    }
    ~CCritSectionGuard()
    {
        if (m_held == 1)
            m_section->leave();
    }
    CCritSectionGuard(const CCritSectionGuard&) = delete;
    CCritSectionGuard& operator=(const CCritSectionGuard&) = delete;

private:
    CCritSection* m_section;
    std::uint8_t m_held = 0;
};
