#pragma once
// One count of the cores for the whole process. Each conversion holds a seat
// (its own worker thread) while it runs; a picture's decode may add threads
// of its own, but only as many as the cores the other conversions leave
// idle, shared fairly among the seats, and gives them back when done. So a
// batch with as many workers as cores decodes each picture on one thread,
// and a lone picture gets every core.

#include <mutex>

namespace imaging {

class ThreadBudget {
public:
    explicit ThreadBudget(int cores);

    int Cores() const { return m_cores; }
    // A conversion starts (Sit) or ends (Stand) on its worker thread.
    void Sit();
    void Stand();
    // Up to `request` threads beside a seated one: no more than the idle
    // cores, nor more than a fair part of the cores beyond the seats, so
    // that seats taken a moment later still find cores left.
    int TakeExtra(int request);
    void GiveExtra(int count);

    int Seats() const;
    int Busy() const; // seats plus extra threads

private:
    mutable std::mutex m_lock;
    const int m_cores;
    int m_seats = 0;
    int m_extra = 0;
};

// The process's budget over the cores this process may run on.
ThreadBudget& ProcessThreads();

// A seat held while a conversion is under way, given up once.
class ThreadSeat {
public:
    ThreadSeat() = default;
    ThreadSeat(const ThreadSeat&) = delete;
    ThreadSeat& operator=(const ThreadSeat&) = delete;
    ~ThreadSeat() { Stand(); }

    void Sit();
    void Stand();

private:
    bool m_seated = false;
};

// Extra threads for one decode or encode, given back when it ends.
class ExtraThreads {
public:
    ExtraThreads(ThreadBudget& budget, int request) : m_budget(budget), m_count(budget.TakeExtra(request)) {}
    ExtraThreads(const ExtraThreads&) = delete;
    ExtraThreads& operator=(const ExtraThreads&) = delete;
    ~ExtraThreads() { GiveBack(); }

    int Count() const { return m_count; }
    // Up to `request` more threads, as the budget has them idle by now
    // (another part of the picture's work may have given its own back).
    int TakeMore(int request)
    {
        const int granted = m_budget.TakeExtra(request);
        m_count += granted;
        return granted;
    }
    // Gives every thread back before the end (their work is done).
    void GiveBack()
    {
        m_budget.GiveExtra(m_count);
        m_count = 0;
    }

private:
    ThreadBudget& m_budget;
    int m_count;
};

} // namespace imaging
