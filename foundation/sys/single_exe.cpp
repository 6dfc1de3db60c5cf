/*
 * Keeps the program to one instance with a named mutex whose existence alone serves as the lock.
 * Check creates the mutex; when the name already exists it may find the first instance's window
 * with FindWindowWait and bring it forward with ForceForegroundWindow. CloseMutex is the single
 * place where the handle is released, and Release, Close, Init and the destructor all go through
 * it.
 */
#include "sys/single_exe.h"

#include "win/errors.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/sync.h"
#include "win/timer.h"
#include "win/window.h"
#include "win/window_state.h"

namespace {

constexpr DWORD kFindPauseMs = 100;

// Treats both null and INVALID_HANDLE_VALUE as no handle.
bool Held(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

} // namespace

CSingleExe g_SingleExe;

// Each string is copied only up to its first null character.
CSingleExe::CSingleExe(const std::wstring& mutexName, const std::wstring& wndClass, const std::wstring& wndTitle)
    : m_mutexName(mutexName.c_str()), m_wndClass(wndClass.c_str()), m_wndTitle(wndTitle.c_str())
{
}

CSingleExe::~CSingleExe() { CloseMutex(); }

bool CSingleExe::Check()
{
    CloseMutex();
    // The mutex is created unowned (FALSE); its name is what marks an instance. Any earlier handle
    // is closed first, so repeated checks do not leak handles.
    m_mutex = CreateMutexW(nullptr, FALSE, m_mutexName.c_str());
    // Without a lock the program still starts: nobody else can keep it from it.
    if (m_mutex == nullptr)
        return true;
    // This is read straight after CreateMutexW, which returns a handle to an existing mutex and
    // reports it through this error.
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return true;
    // Another instance runs; our handle stays until we end.
    if (m_activate != 1)
        return false;
    // Waits up to m_wait ms (120000 by default, two minutes) for the other instance's window to
    // appear.
    RaiseFound(FindWindowWait(m_wndClass, m_wndTitle, m_wait));
    return false;
}

bool CSingleExe::Release()
{
    CloseMutex();
    return true;
}

bool CSingleExe::Close()
{
    CloseMutex();
    return true;
}

void CSingleExe::Init()
{
    // A held mutex is closed rather than forgotten, so that it can be released.
    CloseMutex();
    m_mutexName.clear();
    m_wndClass.clear();
    m_activate = 1;
    m_wait = 120000;
}

void CSingleExe::CloseMutex()
{
    if (Held(m_mutex))
        CloseHandle(m_mutex);
    // Reset even when the handle was INVALID_HANDLE_VALUE, so Held is false afterwards.
    m_mutex = nullptr;
}

int CSingleExe::ActivateExisting()
{
    HWND window = FindWindowWait(m_wndClass, m_wndTitle, m_wait);
    if (window == nullptr)
        return 0;
    RaiseFound(window);
    return 1;
}

void CSingleExe::RaiseFound(HWND window)
{
    if (window == nullptr)
        return;
    ForceForegroundWindow(window);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

HWND FindWindowWait(const std::wstring& wndClass, const std::wstring& wndTitle, std::uint32_t timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        HWND found =
            FindWindowW(wndClass.empty() ? nullptr : wndClass.c_str(), wndTitle.empty() ? nullptr : wndTitle.c_str());
        if (found != nullptr)
            return found;
        // The unsigned subtraction stays correct when GetTickCount wraps around. With a timeout of
        // 0 there is exactly one search and then null.
        if (static_cast<DWORD>(GetTickCount() - start) >= timeoutMs)
            return nullptr;
        Sleep(kFindPauseMs);
    }
}

void ForceForegroundWindow(HWND window)
{
    ShowWindow(window, SW_SHOW);
    // A minimised window is restored through the system command, the same way a click on it would
    // restore it.
    if (IsIconic(window) == TRUE)
        SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const DWORD self = GetCurrentThreadId();
    if (foregroundThread == self) {
        SetForegroundWindow(window);
        return;
    }
    // Joining the input of the foreground thread makes SetForegroundWindow take effect; the
    // threads are detached only if attaching worked.
    const BOOL attached = AttachThreadInput(foregroundThread, self, TRUE);
    SetForegroundWindow(window);
    if (attached == TRUE)
        AttachThreadInput(foregroundThread, self, FALSE);
}
