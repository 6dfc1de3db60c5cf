/*
 * enter and tryEnter lock first, then record the owner and depth. leave clears the owner at depth
 * zero before unlocking, so the next thread's owner write is never overwritten.
 */
#include "sync/crit_section.h"

void CCritSection::enter()
{
    m_mutex.lock();
    m_owner = std::this_thread::get_id();
    ++m_depth;
}

bool CCritSection::tryEnter()
{
    if (!m_mutex.try_lock())
        return false;
    m_owner = std::this_thread::get_id();
    ++m_depth;
    return true;
}

void CCritSection::leave()
{
    if (!ownedByCaller())
        return;
    if (--m_depth == 0)
        m_owner = std::thread::id();
    m_mutex.unlock();
}
