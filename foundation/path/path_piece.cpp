/*
 * Both functions strip one trailing separator through LastSeparator, then cut the path at the last
 * separator that remains.
 */
#include "path/path_piece.h"

#include "path/path_separator.h"

namespace {

// The path without one trailing separator, and the place of its last one.
std::size_t LastSeparator(std::wstring& copy)
{
    if (!copy.empty() && copy.back() == kPathSeparator)
        copy.pop_back();
    return copy.rfind(kPathSeparator);
}

} // namespace

bool GetParentFolder(const std::wstring& path, std::wstring& out)
{
    std::wstring copy = path;
    if (copy.size() < 2)
        return false;
    const std::size_t at = LastSeparator(copy);
    if (at == std::wstring::npos)
        return false;
    // The separator is kept: "/a/b/" gives "/a/".
    out = copy.substr(0, at + 1);
    return true;
}

bool GetLastPathPart(const std::wstring& path, std::wstring& out)
{
    out.clear();
    std::wstring copy = path;
    if (copy.size() < 2)
        return false;
    const std::size_t at = LastSeparator(copy);
    // Example: "/a/b/" gives "b"; "ab" has no separator and gives false.
    if (at == std::wstring::npos || at + 1 >= copy.size())
        return false;
    out = copy.substr(at + 1);
    return !out.empty();
}
