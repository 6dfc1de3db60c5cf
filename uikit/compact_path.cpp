#include "uikit/compact_path.h"

#include "path/path_separator.h"
#include "path/path_text.h"
#include "uikit/text_fit.h"

namespace SOUI {

std::wstring CompactPath(const std::wstring& path, int width, const TextMeasure& measure)
{
    if (measure(path) <= width)
        return path;
    const std::wstring name = GetPathFileName(path);
    // The folder with its last separator; the dots stand for at least one
    // character of it, so a folder of just "/" has nothing to give.
    const size_t folder = path.size() - name.size();
    if (folder < 2)
        return FitTextEnd(path, width, measure);
    const std::wstring tail = std::wstring(L"...") + kPathSeparator + name;
    for (size_t n = folder - 1; n-- > 0;) {
        std::wstring candidate = path.substr(0, n) + tail;
        if (measure(candidate) <= width)
            return candidate;
    }
    return FitTextEnd(name, width, measure);
}

std::wstring CompactPathToWindow(SWindow* wnd, const std::wstring& path)
{
    if (wnd == nullptr)
        return path;
    ScratchTarget scratch(*wnd);
    return CompactPath(path, InnerWidth(*wnd), MeasureIn(scratch.rt));
}

} // namespace SOUI
