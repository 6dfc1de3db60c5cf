#include "main/wiring.h"

#include "soui/app.h"

// Each is wired to its piece of the program once that piece exists; until
// then the kit's and the engine's defaults stand: no named ids, no shared
// definitions, the kit's own tooltips and the engine's quiet shell.

void SetNamedIdTable(SOUI::SApplication&) {}

void InstallToolTipFactory(SOUI::SApplication&) {}

void EndToolTipFactory() {}

bool LoadGlobalResources(SOUI::SApplication&) { return false; }

void ReleaseGlobalResources() {}

void InstallAppShell() {}
