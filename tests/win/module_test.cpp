// Helper modules load from the program's folder by their module names; each
// way of failing to bind one is told apart.

#include <gtest/gtest.h>

#include <string>

#include "win/debug_output.h"
#include "win/errors.h"
#include "win/module.h"

// The module's interface. Not in an unnamed namespace: the compiler would
// know no class of this file implements it and call the pure function.
struct ICounter {
    virtual int Next() = 0;

protected:
    // The destructor is protected, so no caller can delete through the interface; the object
    // belongs to the module.
    ~ICounter() = default;
};

namespace {

// The module the tests build next to the test program (libcountermodule.so).
constexpr const wchar_t* kModule = L"countermodule.dll";

} // namespace

TEST(Module, NamesMapToLibrariesInTheProgramFolder)
{
    // The folder must be absolute and end in a slash, so a file name can simply be appended to it.
    const std::wstring folder = win::ModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), L'/');
    EXPECT_EQ(folder.back(), L'/');
    struct Case {
        const wchar_t* name;
        std::wstring file; // empty: refused
    };
    // A trailing ".dll" is dropped in any letter case while the base name keeps its case, and a
    // leading ".\" or "./" is dropped too. A name that is empty, bare ".dll", "..", or that holds
    // a separator or parent step maps to nothing.
    const Case cases[] = {
        {L"catchhelper.dll", L"libcatchhelper.so"},
        {L"VIP.DLL", L"libVIP.so"},
        {L".\\adv.dll", L"libadv.so"},
        {L"./adv.dll", L"libadv.so"},
        {L"node", L"libnode.so"},
        {L"", L""},
        {L".dll", L""},
        {L"../evil.dll", L""},
        {L"sub/x.dll", L""},
        {L"sub\\x.dll", L""},
        {L"/usr/lib/x.dll", L""},
        {L"..", L""},
    };
    for (const Case& c : cases) {
        const std::wstring expected = c.file.empty() ? L"" : folder + c.file;
        EXPECT_EQ(win::ModuleLibraryPath(c.name), expected) << c.name;
    }
}

TEST(Module, LoadsBindsAndFrees)
{
    HMODULE module = LoadLibraryW(kModule);
    ASSERT_NE(module, nullptr) << "the test module was not built next to the test program";
    using Add = int (*)(int, int);
    auto add = reinterpret_cast<Add>(GetProcAddress(module, "addNumbers"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);

    wchar_t path[4096];
    // The count returned is the path's length without the terminating NUL.
    const DWORD n = GetModuleFileNameW(module, path, 4096);
    EXPECT_EQ(std::wstring(path, n), win::ModuleFolder() + L"libcountermodule.so");
    EXPECT_EQ(FreeLibrary(module), TRUE);
}

TEST(Module, TheProgramFileNameIsCutToTheBuffer)
{
    wchar_t full[4096];
    const DWORD n = GetModuleFileNameW(nullptr, full, 4096);
    ASSERT_GT(n, 5u);
    EXPECT_EQ(std::wstring(full, n).rfind(win::ModuleFolder(), 0), 0u);
    wchar_t small[5];
    // A five-character buffer receives four characters and a NUL; the call returns 4 and sets
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(small), std::wstring(full, 4));
}

TEST(Module, EachBindFailureIsToldApart)
{
    struct Case {
        const wchar_t* module;
        const char* exportName;
        win::ModuleBind expected;
        DWORD lastError;
    };
    // "m.dll" is the C maths library on the search path, not in the program's
    // folder: it must not be found.
    const Case cases[] = {
        {L"missinghelper.dll", "getCounterInterface", win::ModuleBind::MissingModule, ERROR_MOD_NOT_FOUND},
        {L"m.dll", "cos", win::ModuleBind::MissingModule, ERROR_MOD_NOT_FOUND},
        {L"../countermodule.dll", "getCounterInterface", win::ModuleBind::MissingModule, ERROR_INVALID_NAME},
        {kModule, "getMissing", win::ModuleBind::MissingExport, ERROR_PROC_NOT_FOUND},
        {kModule, "getNothing", win::ModuleBind::NullInterface, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        // The last error is cleared first, so the ERROR_SUCCESS expected for NullInterface is the
        // call's own.
        SetLastError(ERROR_SUCCESS);
        const win::ModuleInterface bound = win::GetModuleInterface(c.module, c.exportName);
        EXPECT_EQ(bound.result, c.expected) << c.exportName;
        EXPECT_EQ(bound.iface, nullptr);
        EXPECT_EQ(GetLastError(), c.lastError) << c.exportName;
        // A module comes back whenever the library loaded, even if binding failed, and the caller
        // must free it.
        EXPECT_EQ(bound.module != nullptr, c.expected != win::ModuleBind::MissingModule);
        if (bound.module != nullptr)
            FreeLibrary(bound.module);
    }
}

TEST(Module, TheInterfaceOfAModuleWorks)
{
    const win::ModuleInterface bound = win::GetModuleInterface(kModule, "getCounterInterface");
    ASSERT_EQ(bound.result, win::ModuleBind::Ok);
    auto* counter = static_cast<ICounter*>(bound.iface);
    const int first = counter->Next();
    // Only the step of one between calls is checked, not the first value.
    EXPECT_EQ(counter->Next(), first + 1);
}

TEST(Module, WhyAModuleDidNotLoadGoesToTheDebuggerOutput)
{
    // A library that fails to load writes to the debugger output the path it looked for.
    win::StartDebugCapture();
    EXPECT_EQ(LoadLibraryW(L"missinghelper.dll"), nullptr);
    const std::wstring output = win::StopDebugCapture();
    EXPECT_NE(output.find(win::ModuleFolder() + L"libmissinghelper.so"), std::wstring::npos) << output;
}
