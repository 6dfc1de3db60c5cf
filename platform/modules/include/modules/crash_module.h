#pragma once
// The crash-catching module ("catchhelper.dll"): its manager keeps the
// observers that are told of a crash.

struct EXCEPTION_POINTERS;

// Told of a crash, on whatever thread the module calls from. The exception
// information may be null; the text is the module's own, narrow.
class CDumpCatchObserverBase {
public:
    virtual int OnDumpCatch(EXCEPTION_POINTERS* info, const char* text) = 0;
    virtual ~CDumpCatchObserverBase() = default;
};

class IBLLDumpCatchRegistry {
public:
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
