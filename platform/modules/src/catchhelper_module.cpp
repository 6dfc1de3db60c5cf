// A replacement crash-catching module. Once the first observer registers, it
// catches the fatal signals and tells the observers of the crash.
//
// Inside a signal handler only async-signal-safe calls may run, and the
// observers do far more (network, allocation, message boxes). So the handler
// only fills a static record, wakes the module's reporter thread through a
// pipe and waits, bounded, on a second pipe until the reporter has called
// the observers. Then it puts the signal's default action back and raises the
// signal again, so that the process ends as the signal would have ended it
// (exit status, core file).

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include "kept_for_process.h"
#include "modules/crash_module.h"

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// How long a crashing thread waits for the observers: the report's own
// time-outs and the time a user takes to read its answer. Past it the
// process ends anyway, so a hung observer never keeps a crashed one alive.
constexpr int kReportWaitMs = 120000;

// The alternate stack of the registering thread, so that a stack overflow
// there can still be reported.
constexpr std::size_t kAltStackSize = 64 * 1024;
alignas(16) char g_altStack[kAltStackSize];

// The crash being reported; written by the first crashing thread only.
EXCEPTION_RECORD g_record;
EXCEPTION_POINTERS g_pointers;
const char* g_text = "";

std::atomic<bool> g_crashTaken{false};
// The reporter thread, and the process it runs in: a child made by fork()
// has no reporter and must not wait for one.
std::atomic<pid_t> g_reporterTid{0};
std::atomic<pid_t> g_reporterPid{0};
int g_wakePipe[2] = {-1, -1};
int g_donePipe[2] = {-1, -1};

struct SignalCode {
    int signal;
    int siCode; // 0: any code of the signal
    std::uint32_t exceptionCode;
    const char* text;
};

// First match wins: the entries with a particular si_code come first.
constexpr SignalCode kSignalCodes[] = {
    {SIGSEGV, 0, EXCEPTION_ACCESS_VIOLATION, "SIGSEGV"},
    {SIGBUS, BUS_ADRALN, EXCEPTION_DATATYPE_MISALIGNMENT, "SIGBUS"},
    {SIGBUS, 0, EXCEPTION_IN_PAGE_ERROR, "SIGBUS"},
    {SIGFPE, FPE_INTDIV, EXCEPTION_INT_DIVIDE_BY_ZERO, "SIGFPE"},
    {SIGFPE, FPE_INTOVF, EXCEPTION_INT_OVERFLOW, "SIGFPE"},
    {SIGFPE, FPE_FLTDIV, EXCEPTION_FLT_DIVIDE_BY_ZERO, "SIGFPE"},
    {SIGFPE, 0, EXCEPTION_FLT_INVALID_OPERATION, "SIGFPE"},
    {SIGILL, ILL_PRVOPC, EXCEPTION_PRIV_INSTRUCTION, "SIGILL"},
    {SIGILL, 0, EXCEPTION_ILLEGAL_INSTRUCTION, "SIGILL"},
    {SIGABRT, 0, STATUS_FATAL_APP_EXIT, "SIGABRT"},
};

const SignalCode& CodeOf(int signal, int siCode)
{
    for (const SignalCode& entry : kSignalCodes)
        if (entry.signal == signal && (entry.siCode == 0 || entry.siCode == siCode))
            return entry;
    return kSignalCodes[0];
}

// Waits until `fd` can be read or `ms` have passed. Async-signal-safe.
void WaitReadable(int fd, int ms)
{
    pollfd one{fd, POLLIN, 0};
    while (::poll(&one, 1, ms) < 0 && errno == EINTR) {
    }
}

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const bool hasReporter = g_reporterPid.load() == ::getpid();
    const bool onReporter = hasReporter && g_reporterTid.load() == ::gettid();
    if (hasReporter && !onReporter) {
        if (!g_crashTaken.exchange(true)) {
            const SignalCode& code = CodeOf(signal, info != nullptr ? info->si_code : 0);
            g_record.ExceptionCode = code.exceptionCode;
            g_record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
            g_record.ExceptionAddress = info != nullptr ? info->si_addr : nullptr;
            g_record.NumberParameters = 0;
            g_pointers.ExceptionRecord = &g_record;
            g_pointers.ContextRecord = context;
            g_text = code.text;
            const char wake = 1;
            (void)!::write(g_wakePipe[1], &wake, 1);
        }
        // The first crashing thread waits for its report; any other one
        // waits too, until the first one ends the process.
        WaitReadable(g_donePipe[0], kReportWaitMs);
    }
    // A crash of the reporter itself (an observer failed) ends at once.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    errno = savedErrno;
    // Pending until the handler returns, then fatal: a fault raised by an
    // instruction would recur anyway, and a signal sent by kill() would not.
    ::raise(signal);
}

class CDumpCatchMgr final : public IBLLDumpCatchMgr, public IBLLDumpCatchRegistry {
public:
    IBLLDumpCatchRegistry* GetRegistry() override { return this; }

    void Register(CDumpCatchObserverBase* observer) override
    {
        if (observer == nullptr)
            return;
        std::lock_guard guard(m_lock);
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            return;
        m_observers.push_back(observer);
        if (!m_catching)
            m_catching = StartCatching();
    }

    int CallObservers(EXCEPTION_POINTERS* info, const char* text)
    {
        std::vector<CDumpCatchObserverBase*> observers;
        {
            std::lock_guard guard(m_lock);
            observers = m_observers;
        }
        for (CDumpCatchObserverBase* observer : observers)
            observer->OnDumpCatch(info, text != nullptr ? text : "");
        return static_cast<int>(observers.size());
    }

private:
    bool StartCatching()
    {
        if (::pipe2(g_wakePipe, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(g_donePipe, O_CLOEXEC) != 0) {
            ::close(g_wakePipe[0]);
            ::close(g_wakePipe[1]);
            return false;
        }
        KeepLoaded();
        std::thread([this] { Report(); }).detach();
        // The handlers go in only once the reporter is known, so a crash in
        // between ends the process plainly rather than waiting for nothing.
        while (g_reporterTid.load() == 0)
            std::this_thread::yield();
        InstallAltStack();
        struct sigaction action {};
        action.sa_sigaction = OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (int signal : kFatalSignals)
            ::sigaction(signal, &action, nullptr);
        return true;
    }

    void Report()
    {
        g_reporterPid = ::getpid();
        g_reporterTid = ::gettid();
        char wake = 0;
        ssize_t got = 0;
        while ((got = ::read(g_wakePipe[0], &wake, 1)) < 0 && errno == EINTR) {
        }
        if (got != 1)
            return;
        CallObservers(&g_pointers, g_text);
        const char done = 1;
        (void)!::write(g_donePipe[1], &done, 1);
    }

    // The reporter thread runs this module's code until the process ends.
    static void KeepLoaded()
    {
        Dl_info self{};
        if (::dladdr(reinterpret_cast<void*>(&OnFatalSignal), &self) != 0 && self.dli_fname != nullptr)
            ::dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }

    static void InstallAltStack()
    {
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
            return; // the thread has one of its own
        stack_t stack{};
        stack.ss_sp = g_altStack;
        stack.ss_size = kAltStackSize;
        ::sigaltstack(&stack, nullptr);
    }

    std::mutex m_lock;
    std::vector<CDumpCatchObserverBase*> m_observers;
    bool m_catching = false;
};

CDumpCatchMgr& Mgr()
{
    // Never destroyed: a crash during exit still finds its observers.
    static auto* mgr = KeptForProcess(new CDumpCatchMgr);
    return *mgr;
}

} // namespace

extern "C" __attribute__((visibility("default"))) IBLLDumpCatchMgr* getBLLDumpCatchMgrExportInterface()
{
    return &Mgr();
}

extern "C" __attribute__((visibility("default"))) int
getBLLDumpCatchMgrExportInterface_simulate(EXCEPTION_POINTERS* info, const char* text)
{
    return Mgr().CallObservers(info, text);
}
