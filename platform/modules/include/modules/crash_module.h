#pragma once
// The crash-catching module ("catchhelper.dll"): its manager keeps the
// observers that are told of a crash. Both sides share this header.

#include <cstdint>

// What the module tells of a crash, in the shape of the system's exception
// record. The module maps each fatal signal to the exception code that
// describes the same fault:
//   SIGSEGV  0xC0000005  access violation
//   SIGBUS   0x80000002  misaligned data (BUS_ADRALN), else 0xC0000006 page
//                        that cannot be read in (a mapped file that shrank)
//   SIGFPE   0xC0000094  integer division by zero (FPE_INTDIV),
//            0xC0000095  integer overflow (FPE_INTOVF),
//            0xC000008E  float division by zero (FPE_FLTDIV),
//            0xC0000090  any other floating-point fault
//   SIGILL   0xC0000096  privileged instruction (ILL_PRVOPC),
//            0xC000001D  any other illegal instruction
//   SIGABRT  0x40000015  the program ended itself (abort)
struct EXCEPTION_RECORD {
    std::uint32_t ExceptionCode;
    // EXCEPTION_NONCONTINUABLE: the process never goes on after a report.
    std::uint32_t ExceptionFlags;
    // Where the fault happened: the signal's fault address (si_addr).
    void* ExceptionAddress;
    std::uint32_t NumberParameters;
};

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    // The signal's machine context (a ucontext_t), or null.
    void* ContextRecord;
};

inline constexpr std::uint32_t EXCEPTION_NONCONTINUABLE = 0x1;
inline constexpr std::uint32_t EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
inline constexpr std::uint32_t EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
inline constexpr std::uint32_t EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
inline constexpr std::uint32_t EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
inline constexpr std::uint32_t EXCEPTION_INT_OVERFLOW = 0xC0000095;
inline constexpr std::uint32_t EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
inline constexpr std::uint32_t EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
inline constexpr std::uint32_t EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
inline constexpr std::uint32_t EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
inline constexpr std::uint32_t STATUS_FATAL_APP_EXIT = 0x40000015;

// Told of a crash, on the module's reporter thread (never inside the signal
// handler). The exception information may be null; the text is the module's
// own, narrow (the name of the signal).
class CDumpCatchObserverBase {
public:
    virtual int OnDumpCatch(EXCEPTION_POINTERS* info, const char* text) = 0;
    virtual ~CDumpCatchObserverBase() = default;
};

class IBLLDumpCatchRegistry {
public:
    // The first observer starts crash catching; an observer given twice is
    // kept once.
    virtual void Register(CDumpCatchObserverBase* observer) = 0;

protected:
    ~IBLLDumpCatchRegistry() = default;
};

class IBLLDumpCatchMgr {
public:
    virtual IBLLDumpCatchRegistry* GetRegistry() = 0;

protected:
    ~IBLLDumpCatchMgr() = default;
};

inline constexpr char kDumpCatchExport[] = "getBLLDumpCatchMgrExportInterface";
using GetDumpCatchMgrFn = IBLLDumpCatchMgr* (*)();

// For tests: calls every observer at once, on the calling thread, with the
// given information (may be null) and text, as a crash would; nothing
// crashes. Answers how many observers were called.
inline constexpr char kDumpCatchSimulateExport[] = "getBLLDumpCatchMgrExportInterface_simulate";
using DumpCatchSimulateFn = int (*)(EXCEPTION_POINTERS* info, const char* text);
