#pragma once
// Binding a helper module that offers its interface through the exports
// "GetExport" and "FreeExport" (the review-invitation module).

#include "win/module.h"

struct ModuleExportHolder {
    HMODULE module = nullptr;
    FARPROC getExport = nullptr;  // "GetExport"
    FARPROC freeExport = nullptr; // "FreeExport"
    bool bound = false;           // both were looked up (found or not)
};

// Looks up "FreeExport" and then "GetExport" on first use; false when the
// module is not loaded or has no "GetExport".
bool BindModuleExport(ModuleExportHolder& holder);

// What "GetExport" returns; null when the module is not loaded or lacks it.
template <typename Interface>
Interface* GetModuleExport(ModuleExportHolder& holder)
{
    if (!BindModuleExport(holder))
        return nullptr;
    return reinterpret_cast<Interface* (*)()>(holder.getExport)();
}
