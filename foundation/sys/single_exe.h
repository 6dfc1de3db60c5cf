#pragma once
// One running copy of the program. The first process holds a named mutex
// for its whole life; a second one finds it held, raises the first one's
// main window (found by class and title) and ends.

#include <cstdint>
#include <string>

#include "win/types.h"

class CSingleExe {
public:
    CSingleExe() = default;
    CSingleExe(const std::wstring& mutexName, const std::wstring& wndClass, const std::wstring& wndTitle);
    virtual ~CSingleExe();
    CSingleExe(const CSingleExe&) = delete;
    CSingleExe& operator=(const CSingleExe&) = delete;

    // True when this process is the first instance and may go on, also when
    // no mutex could be made; false when another holds the mutex (its window
    // is raised first when the activate flag is set).
    virtual bool Check();
    virtual bool Release();
    virtual bool Close();
    // Back to the defaults (the title is kept); a held mutex is released.
    virtual void Init();
    virtual void CloseMutex();

    // Raises the running instance's window; nonzero when one was found.
    int ActivateExisting();

    const std::wstring& GetMutexName() const { return m_mutexName; }
    const std::wstring& GetWndClass() const { return m_wndClass; }
    std::wstring GetWndTitle() const { return m_wndTitle; }
    HANDLE GetHandle() const { return m_mutex; }
    bool GetActivate() const { return m_activate != 0; }
    std::uint32_t GetTimeout() const { return m_wait; }
    void SetMutexName(const wchar_t* name) { m_mutexName = name != nullptr ? name : L""; }
    void SetWndClass(const wchar_t* cls) { m_wndClass = cls != nullptr ? cls : L""; }
    void SetWndTitle(const std::wstring& title) { m_wndTitle = title.c_str(); }
    void SetActivate(bool activate) { m_activate = activate ? 1 : 0; }
    void SetTimeout(std::uint32_t ms) { m_wait = ms; }

private:
    void RaiseFound(HWND window);

    std::wstring m_mutexName;
    std::wstring m_wndClass;
    std::wstring m_wndTitle;
    HANDLE m_mutex = nullptr;
    std::uint8_t m_activate = 1;
    std::uint32_t m_wait = 120000;
};

extern CSingleExe g_SingleExe;

// Looks for a top-level window every 100 ms until the timeout (at least
// once); an empty class or title matches any.
HWND FindWindowWait(const std::wstring& wndClass, const std::wstring& wndTitle, std::uint32_t timeoutMs);
// Shows, restores and activates the window, also when another thread owns
// the foreground.
void ForceForegroundWindow(HWND window);
