#include "path/path_append_name.h"

#include <boost/filesystem.hpp>

#include "path/path_separator.h"
#include "text/convert.h"
#include "text/format.h"

namespace bfs = boost::filesystem;

bool PathAppendName(std::wstring path, const wchar_t* name, std::uint32_t type, std::wstring& out)
{
    const std::wstring prefix = L"PathAppendName->";
    out.clear();
    while (!path.empty() && path.back() == kPathSeparator)
        path.pop_back();
    const std::wstring added = name != nullptr ? name : L"";
    try {
        // Fixed at the first call, like the process's initial working folder.
        static const bfs::path initial = bfs::initial_path();
        const bfs::path full = bfs::absolute(bfs::path(UnicodeToUtf8(path)), initial);
        const std::wstring stem = Utf8ToUnicode(full.stem().string());
        std::wstring newStem;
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
        bfs::path result = full.parent_path() / bfs::path(UnicodeToUtf8(newStem));
        result += full.extension();
        out = Utf8ToUnicode(result.generic_string());
        return true;
    } catch (const std::exception& e) {
        out = prefix + GetExceptionText(e);
        return false;
    }
}
