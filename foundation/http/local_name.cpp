#include "http/local_name.h"

#include "regex/reg_ex.h"
#include "text/case.h"
#include "text/trim_split.h"

namespace http_support {

namespace {

std::string lower(const std::string& text) { return ChangeCaseA(text, 1); }

std::string trim(const std::string& text) { return TrimCharsA(text, " \t\r\n"); }

// The "filename" parameter of the Content-Disposition header: a quoted
// text (spaces and semicolons included) or a token. The header's name is
// matched in any case, and only at the start of a header line.
constexpr const char* kDispositionFileName =
    R"((?i)^content-disposition:[^\r\n]*?;[ \t]*filename[ \t]*=[ \t]*("[^"\r\n]*"|[^;\s]+))";

} // namespace

std::string HeaderValue(const std::string& headers, const std::string& name)
{
    const std::string wanted = lower(name);
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find('\n', start);
        if (end == std::string::npos)
            end = headers.size();
        const std::string line = headers.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && lower(trim(line.substr(0, colon))) == wanted)
            return trim(line.substr(colon + 1));
        start = end + 1;
    }
    return std::string();
}

std::string DispositionFileName(const std::string& headers)
{
    CRegExA matcher;
    std::string name = matcher.fetchGroup(kDispositionFileName, headers);
    // Its quotes go, the closing one first.
    if (!name.empty() && name.back() == '"')
        name.pop_back();
    if (!name.empty() && name.front() == '"')
        name.erase(0, 1);
    return name;
}

bool LastComponentHasControls(const std::string& name)
{
    const std::size_t cut = name.find_last_of("/\\");
    for (std::size_t i = cut == std::string::npos ? 0 : cut + 1; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

namespace {

// Unicode's bidirectional controls: marks, embeddings, overrides and isolates.
bool isBidiControl(wchar_t c)
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

bool IsSafeFileName(const std::wstring& name)
{
    if (name.empty() || name.front() == L'.')
        return false;
    for (wchar_t c : name)
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || isBidiControl(c))
            return false;
    return true;
}

bool KeepLastComponent(std::wstring& name)
{
    const std::size_t cut = name.find_last_of(L"/\\");
    if (cut != std::wstring::npos)
        name.erase(0, cut + 1);
    if (name.empty() || name == L"." || name == L"..") {
        name.clear();
        return false;
    }
    return true;
}

} // namespace http_support
