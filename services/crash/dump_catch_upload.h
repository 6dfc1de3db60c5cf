#pragma once
// The observer the program registers with the crash-catching module. It
// reports at most one crash per run.

#include <atomic>

#include "modules/crash_module.h"

class CBLLDumpCatchUpload : public CDumpCatchObserverBase {
public:
    // Always 1. Only the first call of a run does anything.
    int OnDumpCatch(EXCEPTION_POINTERS* info, const char* text) override;
    int ReportCount() const { return m_reportCount.load(); }

private:
    // Crashes may be reported from several threads at once.
    std::atomic<int> m_reportCount{0};
};
