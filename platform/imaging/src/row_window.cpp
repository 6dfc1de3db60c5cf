/*
 * Hands rows from a maker thread to a writer under one mutex and condition variable. The maker
 * calls StartPass, then Room and Made for each band, then EndPass. The writer calls Await, Row and
 * Release, and may call Rewind or Stop. The writer's released count plus the capacity bound how
 * far the maker may write, and m_made tells the writer how far it may read. In alternate mode,
 * m_makersTurn lets only one side run at a time.
 */
#include "row_window.h"

#include <algorithm>
#include <utility>

namespace imaging {

// Capacity is clamped to at most the height, since a ring larger than the picture is never used,
// and passes are at least one.
RowWindow::RowWindow(uint8_t* storage, size_t rowBytes, unsigned height, unsigned capacity, unsigned passes,
                     bool alternate)
    : m_storage(storage), m_rowBytes(rowBytes), m_height(height), m_capacity(std::clamp(capacity, 1u, height)),
      m_passes(std::max(passes, 1u)), m_alternate(alternate)
{
}

bool RowWindow::StartPass()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_stop || !m_alternate || m_makersTurn; });
    return !m_stop;
}

bool RowWindow::Room(unsigned end)
{
    std::unique_lock lock(m_lock);
    for (;;) {
        if (Leaving())
            return false;
        const bool turn = !m_alternate || m_makersTurn;
        // With 10 rows released and a capacity of 16, rows up to 26 may be written. The slots they
        // reuse belong to released rows only.
        if (turn && end <= m_released + m_capacity)
            return true;
        // The window is full: the writer runs until it wants more rows.
        if (turn) {
            // If it kept its turn, the maker would wait forever for a Release.
            m_makersTurn = false;
            m_changed.notify_all();
        }
        m_changed.wait(lock);
    }
}

bool RowWindow::Made(unsigned done)
{
    std::lock_guard lock(m_lock);
    if (Leaving())
        return false;
    // The count never falls back and never exceeds the height.
    m_made = std::max(m_made, std::min(done, m_height));
    m_changed.notify_all();
    return true;
}

unsigned RowWindow::Wanted()
{
    std::lock_guard lock(m_lock);
    return m_released;
}

bool RowWindow::LastPass()
{
    std::lock_guard lock(m_lock);
    return m_pass + 1 >= m_passes;
}

bool RowWindow::EndPass(Error error)
{
    std::unique_lock lock(m_lock);
    const auto next = [&] {
        // The writer reset what it sees when it asked again.
        ++m_pass;
        m_rewound = false;
        return true;
    };
    // The writer already asked again before this pass ended, so the next pass starts at once.
    if (m_rewound && !m_stop)
        return next();
    m_ended = true;
    m_error = std::move(error);
    m_makersTurn = false;
    m_changed.notify_all();
    if (m_pass + 1 >= m_passes)
        return false;
    // The maker waits until the writer rewinds or stops.
    m_changed.wait(lock, [&] { return m_stop || m_rewound; });
    return !m_stop && next();
}

bool RowWindow::Await(unsigned end)
{
    std::unique_lock lock(m_lock);
    const bool last = end >= m_height;
    // The last rows also wait for the maker's end. With a height of 100, Await(100) waits for
    // EndPass even once m_made is 100.
    const auto there = [&] { return m_ended || (!last && m_made >= end); };
    while (!there()) {
        if (m_alternate) {
            m_makersTurn = true;
            m_changed.notify_all();
            // The writer hands the maker its turn and sleeps until the maker yields it back.
            m_changed.wait(lock, [&] { return !m_makersTurn; });
        } else {
            m_changed.wait(lock);
        }
    }
    return m_made >= std::min(end, m_height) && (!last || !m_error);
}

void RowWindow::Release(unsigned end)
{
    std::lock_guard lock(m_lock);
    if (end <= m_released)
        return;
    m_released = std::min(end, m_height);
    m_changed.notify_all();
}

void RowWindow::Rewind()
{
    std::lock_guard lock(m_lock);
    m_made = m_released = 0;
    m_error = Error();
    // Marking the pass as ended, with an error, makes Await return false instead of waiting
    // forever.
    if (m_pass + 1 >= m_passes) {
        // No pass is left to make them: the rows never come.
        m_ended = true;
        m_error = Error(ErrorCode::Unreadable, "cannot be read more times than planned");
        return;
    }
    m_ended = false;
    // This makes Room and Made return false, so the maker leaves its current pass.
    m_rewound = true;
    m_changed.notify_all();
}

void RowWindow::Stop()
{
    std::lock_guard lock(m_lock);
    m_stop = true;
    m_changed.notify_all();
}

Error RowWindow::Result()
{
    std::lock_guard lock(m_lock);
    return m_error;
}

} // namespace imaging
