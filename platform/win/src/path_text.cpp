/*
 * Converts between wide paths and UTF-8 strings, in two passes: a size query whose count includes
 * the terminator, then the conversion into a buffer of that size. Null, empty or unconvertible
 * input gives an empty string.
 */
#include "path_text.h"

#include "win/codepage.h"

namespace win::detail {

std::string PathToUtf8(LPCWSTR path)
{
    if (path == nullptr || *path == 0)
        return {};
    const int needed = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1)
        return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, -1, out.data(), needed, nullptr, nullptr);
    // needed counts the terminating zero that the -1 length asks for; dropping it leaves the exact
    // text length.
    out.resize(static_cast<std::size_t>(needed - 1));
    return out;
}

std::string PathToUtf8(const std::wstring& path) { return PathToUtf8(path.c_str()); }

std::wstring PathFromUtf8(const std::string& path)
{
    if (path.empty())
        return {};
    const int needed = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    if (needed <= 1)
        return {};
    std::wstring out(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, out.data(), needed);
    out.resize(static_cast<std::size_t>(needed - 1));
    return out;
}

} // namespace win::detail
