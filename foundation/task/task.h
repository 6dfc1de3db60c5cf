#pragma once
// A unit of background work run by a CTaskPool.
//
// What a pool expects of a task: Run returns when the work is done or soon
// after Cancel. Cancel runs on the thread that stops the task, possibly while
// Run runs on a worker, possibly before Run ever ran (then it is the only
// call the task gets), and possibly more than once: a stop-all meets a running
// task again on every pass. So Cancel must return soon, must not wait for
// Run, and must be harmless when repeated; a task reports its outcome once.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "win/types.h"

inline constexpr std::uint32_t TASK_STATE_WAITING = 1;     // queued; a worker may take it
inline constexpr std::uint32_t TASK_STATE_RUNNING = 2;     // taken by a worker; stays set after Run
inline constexpr std::uint32_t TASK_STATE_STOP_REQ = 4;    // a stop was asked for
inline constexpr std::uint32_t TASK_STATE_STOPPED = 8;     // Cancel was called for the stop
inline constexpr std::uint32_t TASK_STATE_PAUSE_REQ = 16;  // a pause was asked for
inline constexpr std::uint32_t TASK_STATE_PAUSED = 32;     // its thread is suspended
inline constexpr std::uint32_t TASK_STATE_RESUME_REQ = 64; // a resume was asked for
inline constexpr std::uint32_t TASK_STATE_RESUMED = 128;   // its thread was resumed

class CTaskPool;

class ITask {
public:
    ITask() = default;
    ITask(const ITask&) = delete;
    ITask& operator=(const ITask&) = delete;
    virtual ~ITask();

    // The work; runs on a worker thread. The pool ignores the result.
    virtual bool Run() = 0;
    // Makes Run return soon; see the contract above.
    virtual void Cancel() = 0;
    virtual bool CancelWithCode(std::uint32_t code);

    // The lock that guards changes of the state word (not recursive).
    void Lock();
    void Unlock();

    std::uint32_t GetState() const { return m_state.load(); }
    void SetState(std::uint32_t state) { m_state.store(state); }
    void AddState(std::uint32_t bits) { m_state.fetch_or(bits); }
    void RemoveState(std::uint32_t bits) { m_state.fetch_and(~bits); }
    // True when every given bit is set.
    bool HasState(std::uint32_t bits) const { return (m_state.load() & bits) == bits; }

    // Takes ownership of a thread handle (closing the one held before).
    // Call with the task's lock held when other threads may read it.
    void SetThreadHandle(HANDLE thread);
    // Stores a handle of the calling thread, then runs the task here.
    bool BindThread();
    // Resumes the stored thread unless the state word is 0; returns true.
    bool ResumeTaskThread();

private:
    friend class CTaskPool;

    std::mutex m_lock;
    std::atomic<std::uint32_t> m_state{TASK_STATE_WAITING};
    HANDLE m_thread = INVALID_HANDLE_VALUE;
};

// A handle of the calling thread for ITask::SetThreadHandle (same access, not
// inheritable); INVALID_HANDLE_VALUE if it cannot be made.
HANDLE DuplicateCurrentThreadHandle();
