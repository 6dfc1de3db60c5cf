/*
 * Looks up the helper module's two exports once per holder, whether or not they are found, and
 * reports whether GetExport can be called.
 */
#include "account/module_export.h"

bool BindModuleExport(ModuleExportHolder& holder)
{
    if (holder.module == nullptr)
        return false;
    if (!holder.bound) {
        holder.freeExport = GetProcAddress(holder.module, "FreeExport");
        holder.getExport = GetProcAddress(holder.module, "GetExport");
        holder.bound = true;
    }
    return holder.getExport != nullptr;
}
