// A replacement review-invitation module: it invites nobody; it records the
// calls it gets for tests (see call_log.h).

#include "modules/tvly_module.h"
#include "call_log.h"

namespace {

CStandInCallLog& CallLog()
{
    static CStandInCallLog log(nullptr);
    return log;
}

// GetInvite answers this same object through its invite interface, so the export and invite calls
// share one object and one log.
class CTvLYExport final : public ITvLYExport, ITvLYInvite {
public:
    ITvLYInvite* GetInvite() override
    {
        CallLog().Add(L"Export.5");
        return this;
    }
    int GetInviteState() override
    {
        CallLog().Add(L"Export.6");
        return 0;
    }
    void Close() override { CallLog().Add(L"Invite.11"); }
};

CTvLYExport* g_export = nullptr;

} // namespace

#define TVLY_EXPORT extern "C" __attribute__((visibility("default")))

TVLY_EXPORT ITvLYExport* GetExport()
{
    CallLog().Add(L"GetExport");
    // The object is made once and then answered on every call until FreeExport deletes it; a later
    // GetExport makes a new one.
    if (g_export == nullptr)
        g_export = new CTvLYExport;
    return g_export;
}

TVLY_EXPORT void FreeExport()
{
    CallLog().Add(L"FreeExport");
    // Deleting null does nothing, so FreeExport before any GetExport, or twice in a row, only adds
    // to the log.
    delete g_export;
    g_export = nullptr;
}

TVLY_EXPORT const wchar_t* TvLYCallLog() { return CallLog().Text(); }
