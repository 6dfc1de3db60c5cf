/*
 * Holds the process-wide tooltip factory and global-resource holder that start-up installs and
 * shutdown releases. It also passes the named-id table to the toolkit and the shell to the
 * controller.
 */
#include "main/wiring.h"

#include "res/global_res_holder.h"
#include "res/named_id_table.h"
#include "res/tooltip_factory.h"
#include "shell/app_shell.h"
#include "shell/app_shell_impl.h"
#include "soui/app.h"

namespace {

SGlobalResHolder g_globalResources;
ToolTipFactory* g_tooltipFactory = nullptr;

} // namespace

void SetNamedIdTable(SOUI::SApplication& app) { InstallNamedIdTable(app); }

void InstallToolTipFactory(SOUI::SApplication& app)
{
    // Made on the first install only. A later install reuses it until EndToolTipFactory deletes
    // it.
    if (g_tooltipFactory == nullptr)
        g_tooltipFactory = new ToolTipFactory;
    app.SetToolTipFactory(g_tooltipFactory);
}

void EndToolTipFactory()
{
    delete g_tooltipFactory;
    g_tooltipFactory = nullptr;
}

bool LoadGlobalResources(SOUI::SApplication&)
{
    g_globalResources.Load(nullptr);
    // Always true, so shutdown always releases the holder.
    return true;
}

void ReleaseGlobalResources() { g_globalResources.Release(); }

void InstallAppShell()
{
    // Made once and never deleted: the controller, which keeps using it,
    // lives until the process ends.
    static CAppShell* shell = new CAppShell;
    SetAppShell(shell);
}
