/*
 * Implements counting semaphores as kernel objects in the shared handle table. CreateSemaphoreW
 * checks the counts and registers a semaphore, ReleaseSemaphore finds it by handle and adds to its
 * count, and each wait through the KernelObject interface takes one unit. A mutex guards the
 * count, and waiters sleep on a condition variable.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "handle_table.h"
#include "win/errors.h"
#include "win/sync.h"

namespace {

class Semaphore : public win::detail::KernelObject {
public:
    Semaphore(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

    DWORD Wait(DWORD milliseconds) override
    {
        std::unique_lock guard(m_lock);
        // The predicate is checked again after every wake, so when several waiters are woken, only
        // as many proceed as there are units.
        auto ready = [&] { return m_count > 0; };
        if (milliseconds == INFINITE)
            m_changed.wait(guard, ready);
        else if (!m_changed.wait_for(guard, std::chrono::milliseconds(milliseconds), ready))
            return WAIT_TIMEOUT;
        --m_count;
        return WAIT_OBJECT_0;
    }

    BOOL Release(LONG count, LONG* previous)
    {
        std::lock_guard guard(m_lock);
        if (count <= 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Written as a subtraction so that the check cannot overflow LONG. With maximum 5 and
        // count 3, releasing 3 fails because 3 > 2, and the count stays unchanged.
        if (count > m_maximum - m_count) {
            SetLastError(ERROR_TOO_MANY_POSTS);
            return FALSE;
        }
        if (previous != nullptr)
            *previous = m_count;
        m_count += count;
        // Notify_all is used because a release of n units may let up to n waiters proceed.
        m_changed.notify_all();
        return TRUE;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    LONG m_count;
    LONG m_maximum;
};

} // namespace

HANDLE CreateSemaphoreW(SECURITY_ATTRIBUTES*, LONG initialCount, LONG maximumCount, LPCWSTR name)
{
    // Named semaphores are not supported.
    if (name != nullptr && *name != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return win::detail::AddHandle(std::make_shared<Semaphore>(initialCount, maximumCount));
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount)
{
    auto object = win::detail::LookupHandleAs<Semaphore>(semaphore);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->Release(releaseCount, previousCount);
}
