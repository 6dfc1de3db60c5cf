#pragma once
// The loader of the review-invitation module ("tvly.dll"). The module is
// loaded when first needed; one that cannot be loaded ends the process
// (exit code -1) after the box "can't load tvly". Deleting the loader ends
// the module's invitation, frees its interface and unloads it.

#include "account/module_export.h"
#include "modules/tvly_module.h"
#include "review/singleton_cls.h"

class CTvLYExportMgr : public ShareCode::SingletonCls<CTvLYExportMgr> {
    friend class ShareCode::SingletonCls<CTvLYExportMgr>;

public:
    CTvLYExportMgr(const CTvLYExportMgr&) = delete;
    CTvLYExportMgr& operator=(const CTvLYExportMgr&) = delete;

    // The module's interface object; null when the module has no "GetExport".
    ITvLYExport* GetExport();
    // The interface's 5th and 6th operations; null and 0 without an interface.
    ITvLYInvite* GetInvite();
    int GetInviteState();

private:
    CTvLYExportMgr() = default;
    ~CTvLYExportMgr();
    // The holder, loading the module on first use.
    ModuleExportHolder& Holder();

    ModuleExportHolder* m_holder = nullptr;
};
