/*
 * Maps the Windows module-loading calls onto the dynamic loader. ModuleLibraryPath turns a module
 * name into a lib<name>.so path in the executable's own folder, dlopen loads it, and the loader
 * handle serves as the HMODULE. GetProcAddress and FreeLibrary send handles the system-module
 * table recognises to that table and all others to dlsym and dlclose. GetModuleFileNameW reads the
 * executable's path, or a loaded library's path from the loader's link map. GetModuleInterface
 * chains loading, the export lookup and a call of that export.
 */
#include "win/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "system_modules.h"
#include "win/debug_output.h"
#include "win/errors.h"
#include "win/utf8.h"

namespace {

// ModuleFolder cuts the executable path at this character; that path comes from /proc/self/exe, so
// only '/' appears in it.
constexpr wchar_t kSeparator = L'/';

// A name with a folder in it, or one that leads out of the folder, could load
// any library on the system.
bool IsPlainFileName(const std::wstring& name)
{
    // "." and ".." are refused as whole names, as is any separator or embedded zero: "codec"
    // passes, while "../codec" and "sub\\codec" fail.
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
           name.find(L'\\') == std::wstring::npos && name.find(L'\0') == std::wstring::npos;
}

bool EndsWithDll(const std::wstring& name)
{
    if (name.size() < 4)
        return false;
    std::wstring tail = name.substr(name.size() - 4);
    // Only ASCII capitals are lowered, so "Codec.DLL" matches without depending on the locale.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c + 32 : c; });
    return tail == L".dll";
}

} // namespace

HMODULE LoadLibraryW(LPCWSTR moduleName)
{
    // A null name becomes empty, which ModuleLibraryPath rejects, so the call ends with
    // ERROR_INVALID_NAME.
    const std::wstring path = win::ModuleLibraryPath(moduleName != nullptr ? moduleName : L"");
    if (path.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    // Every symbol resolved now: a library that cannot work fails here, not
    // at its first call. Its symbols stay out of the other modules' way.
    void* handle = ::dlopen(win::ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        OutputDebugStringW((L"module: " + path + L" does not load: " + win::FromUtf8(why) + L"\n").c_str());
        // Every dlopen failure, whether a missing file or an unresolved symbol, reports
        // ERROR_MOD_NOT_FOUND; the loader's reason goes only to the debug output.
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR exportName)
{
    if (module == nullptr || exportName == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* address = nullptr;
    if (win::detail::IsSystemModule(module)) {
        address = reinterpret_cast<void*>(win::detail::SystemModuleProc(module, exportName));
    } else {
        ::dlerror();
        address = ::dlsym(module, exportName);
    }
    if (address == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

BOOL FreeLibrary(HMODULE module)
{
    // The system's modules stay, as they do on Windows.
    if (win::detail::IsSystemModule(module))
        return TRUE;
    // This is reached only after the system-module check; a null handle or a failing dlclose gives
    // ERROR_INVALID_HANDLE.
    if (module == nullptr || ::dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path;
    if (module == nullptr) {
        std::vector<char> target(4096);
        // readlink does not terminate its output, so the length n is used to build the string, and
        // one byte is held back. A failed or empty read leaves path empty.
        const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size() - 1);
        if (n > 0)
            path.assign(target.data(), static_cast<std::size_t>(n));
    } else if (!win::detail::IsSystemModule(module)) {
        link_map* map = nullptr;
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr)
            path = map->l_name;
    }
    if (path.empty()) {
        buffer[0] = 0;
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Cut to the buffer, as the system does, with ERROR_INSUFFICIENT_BUFFER.
    const std::wstring full = win::FromUtf8(path);
    // With size 5 and the path "/a/bc/d" (7 characters), 4 characters are written and terminated;
    // with size 8 all 7 fit, and the error is ERROR_SUCCESS.
    const auto written = static_cast<DWORD>(std::min<std::size_t>(full.size(), size - 1));
    std::copy_n(full.data(), written, buffer);
    buffer[written] = 0;
    SetLastError(full.size() < size ? ERROR_SUCCESS : ERROR_INSUFFICIENT_BUFFER);
    return written;
}

namespace win {

std::wstring ModuleFolder()
{
    std::vector<wchar_t> path(4096);
    // If the lookup fails, n is 0, so exe and the result are empty, and ModuleLibraryPath then
    // refuses every name.
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    const std::wstring exe(path.data(), n);
    const std::size_t cut = exe.rfind(kSeparator);
    // Keeps the trailing slash: "/opt/app/app" gives "/opt/app/".
    return cut == std::wstring::npos ? std::wstring() : exe.substr(0, cut + 1);
}

std::wstring ModuleLibraryPath(const std::wstring& moduleName)
{
    std::wstring name = moduleName;
    // The name "./Codec.dll" is reduced to "Codec" and becomes the folder followed by
    // "libCodec.so"; the plain-name check runs only after this stripping.
    if (name.starts_with(L".\\") || name.starts_with(L"./"))
        name.erase(0, 2);
    if (EndsWithDll(name))
        name.resize(name.size() - 4);
    const std::wstring folder = ModuleFolder();
    if (!IsPlainFileName(name) || folder.empty())
        return std::wstring();
    return folder + L"lib" + name + L".so";
}

ModuleInterface GetModuleInterface(LPCWSTR moduleName, LPCSTR exportName)
{
    ModuleInterface bound;
    bound.module = LoadLibraryW(moduleName);
    if (bound.module == nullptr)
        return bound;
    bound.exportFunction = GetProcAddress(bound.module, exportName);
    if (bound.exportFunction == nullptr) {
        bound.result = ModuleBind::MissingExport;
        return bound;
    }
    using ExportFn = void* (*)();
    // The export is called with no arguments, and the pointer it returns is the interface. A null
    // pointer is reported, not used. Once loaded, the module stays loaded in every outcome, for
    // the caller to free.
    bound.iface = reinterpret_cast<ExportFn>(bound.exportFunction)();
    bound.result = bound.iface != nullptr ? ModuleBind::Ok : ModuleBind::NullInterface;
    return bound;
}

} // namespace win
