/*
 * Loads the review-invitation module on first need and hands out its export interface, along with
 * the invitation and state read from it. Tear-down runs in a fixed order before the module is
 * unloaded.
 */
#include "review/tvly_export_mgr.h"

#include "win/message_box.h"
#include "win/process.h"

namespace {

constexpr int kMissingModuleExitCode = -1;

} // namespace

ModuleExportHolder& CTvLYExportMgr::Holder()
{
    if (m_holder == nullptr) {
        HMODULE module = LoadLibraryW(L"tvly.dll");
        if (module == nullptr) {
            MessageBoxW(nullptr, L"can't load tvly", L"Tip", MB_SYSTEMMODAL);
            // The negative code is cast to UINT, so the process ends with 0xFFFFFFFF.
            ExitProcess(static_cast<UINT>(kMissingModuleExitCode));
        }
        m_holder = new ModuleExportHolder;
        m_holder->module = module;
    }
    return *m_holder;
}

ITvLYExport* CTvLYExportMgr::GetExport() { return GetModuleExport<ITvLYExport>(Holder()); }

ITvLYInvite* CTvLYExportMgr::GetInvite()
{
    ITvLYExport* e = GetExport();
    return e != nullptr ? e->GetInvite() : nullptr;
}

int CTvLYExportMgr::GetInviteState()
{
    ITvLYExport* e = GetExport();
    return e != nullptr ? e->GetInviteState() : 0;
}

CTvLYExportMgr::~CTvLYExportMgr()
{
    if (m_holder == nullptr)
        return;
    // The module ends its invitation before its interface goes.
    if (ITvLYExport* e = GetModuleExport<ITvLYExport>(*m_holder)) {
        if (e->GetInvite() != nullptr)
            e->GetInvite()->Close();
    }
    // The interface is freed before FreeLibrary, because no call into the module is possible once
    // it is unloaded.
    if (m_holder->freeExport != nullptr)
        reinterpret_cast<TvLYFreeExportFn>(m_holder->freeExport)();
    FreeLibrary(m_holder->module);
    delete m_holder;
    m_holder = nullptr;
}
