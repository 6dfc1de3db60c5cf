/*
 * Builds a sibling path by splicing a name into a file's stem with boost::filesystem. Any
 * exception becomes error text in out rather than escaping the call.
 */
#include "path/path_append_name.h"

#include <boost/filesystem.hpp>

#include "path/path_separator.h"
#include "path/path_text.h"
#include "text/convert.h"
#include "text/format.h"

namespace bfs = boost::filesystem;

bool PathAppendName(std::wstring path, const wchar_t* name, std::uint32_t type, std::wstring& out)
{
    const std::wstring prefix = L"PathAppendName->";
    out.clear();
    // Trailing separators are removed first, so filename() yields the last real name.
    while (!path.empty() && path.back() == kPathSeparator)
        path.pop_back();
    const std::wstring added = name != nullptr ? name : L"";
    try {
        // Fixed at the first call, like the process's initial working folder.
        static const bfs::path initial = bfs::initial_path();
        const bfs::path full = bfs::absolute(bfs::path(UnicodeToUtf8(path)), initial);
        // Stem and extension by the program's one rule (a hidden name has no extension).
        const std::wstring fileName = Utf8ToUnicode(full.filename().string());
        const std::size_t dot = FindExtensionDot(fileName);
        const std::wstring stem = fileName.substr(0, dot);
        const std::wstring ext = dot == std::wstring::npos ? std::wstring() : fileName.substr(dot);
        std::wstring newStem;
        // Example: "/a/b/photo.jpg" with name "_s" gives "/a/b/_sphoto.jpg" for type 0,
        // "/a/b/photo_s.jpg" for 1 and "/a/b/_sphoto_s.jpg" for 2; the extension always stays
        // last.
        switch (type) {
        case 0:
            newStem = added + stem;
            break;
        case 1:
            newStem = stem + added;
            break;
        case 2:
            newStem = added + stem + added;
            break;
        default:
            out = prefix + FormatWString(L"未知路径操作类型,%d", static_cast<int>(type));
            return false;
        }
        const bfs::path result = full.parent_path() / bfs::path(UnicodeToUtf8(newStem + ext));
        // generic_string() writes '/' as the separator.
        out = Utf8ToUnicode(result.generic_string());
        return true;
    } catch (const std::exception& e) {
        out = prefix + GetExceptionText(e);
        return false;
    }
}
