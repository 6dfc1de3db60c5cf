#pragma once
// The start-up steps that hand the program's own pieces to the toolkit and
// the controller: the named-id table, the shared skins, styles, colours and
// theme styles, the tooltip factory, and the application shell (main
// window, pages, dialogs) the controller builds its window with.

namespace SOUI {
class SApplication;
}

void SetNamedIdTable(SOUI::SApplication& app);
void InstallToolTipFactory(SOUI::SApplication& app);
void EndToolTipFactory();
// True when something was loaded (and so must be released).
bool LoadGlobalResources(SOUI::SApplication& app);
void ReleaseGlobalResources();
// Before the controller exists; the shell stays installed until the end.
void InstallAppShell();
