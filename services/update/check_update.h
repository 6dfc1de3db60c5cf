#pragma once
// The update check: compares the latest version the account module knows
// with the running one, asks the user, and starts the updater, which takes
// the program's place once the caller has closed the main window.
//
// The updater is <program folder>/TvUp (the program's "TvUp.exe"), started
// by that absolute path with one argument per option, in key order:
//   /appfile=<program path> /oversea=1 /ppid=<process id>
//   /urlbasemain=<base URL> /verinfo=<version information>
// No shell reads them, so no value can add an option or a command.

#include <string>

#include "modules/account_module.h"
#include "win/types.h"

// True when the updater was started; then the caller closes the main
// window. `parent` owns the error tips; the questions run over the modal
// stack's top window. `manual` says the user asked: only then does "no newer
// version" show a dialog.
bool CheckUpdate(HWND parent, const std::wstring& baseUrl, bool manual);

// The same with the account module's interfaces given (tests give their own);
// false without them.
bool CheckUpdate(HWND parent, const std::wstring& baseUrl, bool manual, IBLLAccountProduct* product,
                 IBLLAccountUpdate* update);

// Where the updater is: <program folder>/TvUp; empty when the program's
// folder is unknown.
std::wstring UpdaterPath();
