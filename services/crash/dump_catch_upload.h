#pragma once
// The observer the program registers with the crash-catching module: it
// posts one crash report per run to the log service, over https only, and
// says in a box that it was sent. The service's answer is never shown: its
// words would stand in a box of the program's.

#include <atomic>
#include <cstdint>
#include <string>

#include "modules/crash_module.h"

// How a report travels. A crashed process must not hang on a silent
// service, so both waits are bounded.
struct CrashUploadTransport {
    std::uint32_t connectTimeoutMs = 10000;
    std::uint32_t timeoutMs = 30000;
    // Certificates of an https address are always checked; empty means the
    // system's store.
    std::string caFile;
};

class CBLLDumpCatchUpload : public CDumpCatchObserverBase {
public:
    CBLLDumpCatchUpload() = default;
    explicit CBLLDumpCatchUpload(CrashUploadTransport transport) : m_transport(std::move(transport)) {}

    // Always 1. The first call of a run, from whichever thread, sends the
    // report (when a log address is set) and says so under "提示", or shows
    // the failure under "错误", a log address other than https among them;
    // later calls do nothing. Texts and titles are translated.
    int OnDumpCatch(EXCEPTION_POINTERS* info, const char* text) override;
    int ReportCount() const { return m_reportCount.load(); }

private:
    // Crashes may be reported from several threads at once.
    std::atomic<int> m_reportCount{0};
    CrashUploadTransport m_transport;
};
