#pragma once
// Helper modules: shared libraries in the program's folder, named as the
// program names them ("catchhelper.dll" is <program folder>/libcatchhelper.so).
// They are loaded by absolute path, never through the library search path,
// so a library of the same name elsewhere on the system is never picked up;
// their exports are bound by name.

#include <string>

#include "win/errors.h"
#include "win/types.h"

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using HINSTANCE = HMODULE;
using FARPROC = void (*)();

// Loads a module by its name: a plain file name, optionally after ".\" or
// "./" (the program's folder is the folder the name is taken in). Null with
// ERROR_INVALID_NAME for a name with a folder in it, ERROR_MOD_NOT_FOUND when
// the library is missing or does not load (why goes to the debugger output).
// Each load counts; FreeLibrary undoes one.
HMODULE LoadLibraryW(LPCWSTR moduleName);
// An export of a loaded module; null with ERROR_PROC_NOT_FOUND when missing.
FARPROC GetProcAddress(HMODULE module, LPCSTR exportName);
BOOL FreeLibrary(HMODULE module);
// The full path of a loaded module, or of the program file for null, cut to
// size - 1 characters; the length written, 0 when it cannot be read.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

namespace win {

// The program's folder, ending in "/": where modules are loaded from.
std::wstring ModuleFolder();
// The library file a module name stands for; empty for a name that is not a
// plain file name (see LoadLibraryW).
std::wstring ModuleLibraryPath(const std::wstring& moduleName);

// How binding a module's interface went. Each failure is its own case, as
// each has its own message for the user.
enum class ModuleBind {
    Ok,
    MissingModule, // the library is not there or does not load
    MissingExport, // it has no export of that name
    NullInterface, // the export returned no interface
};

struct ModuleInterface {
    ModuleBind result = ModuleBind::MissingModule;
    HMODULE module = nullptr;         // stays loaded once the library loaded
    FARPROC exportFunction = nullptr; // the export, once found
    void* iface = nullptr;
};

// Loads `moduleName` and calls its export `exportName`, a function without
// arguments that returns the module's interface.
ModuleInterface GetModuleInterface(LPCWSTR moduleName, LPCSTR exportName);

} // namespace win
