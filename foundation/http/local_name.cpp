#include "http/local_name.h"

#include "text/case.h"
#include "text/trim_split.h"

namespace http_support {

namespace {

std::string lower(const std::string& text) { return ChangeCaseA(text, 1); }

std::string trim(const std::string& text) { return TrimCharsA(text, " \t\r\n"); }

// The value of the "filename" parameter in a Content-Disposition value.
std::string filenameParameter(const std::string& value)
{
    std::size_t pos = 0;
    while (pos < value.size()) {
        std::size_t semicolon = value.find(';', pos);
        // Parameters are split at semicolons outside quotes.
        std::size_t quote = value.find('"', pos);
        while (quote != std::string::npos && quote < semicolon) {
            const std::size_t closing = value.find('"', quote + 1);
            if (closing == std::string::npos)
                break;
            semicolon = value.find(';', closing + 1);
            quote = value.find('"', closing + 1);
        }
        const std::string param =
            value.substr(pos, semicolon == std::string::npos ? std::string::npos : semicolon - pos);
        const std::size_t equals = param.find('=');
        if (equals != std::string::npos && lower(trim(param.substr(0, equals))) == "filename") {
            std::string name = trim(param.substr(equals + 1));
            if (!name.empty() && name.front() == '"') {
                const std::size_t closing = name.find('"', 1);
                name = name.substr(1, closing == std::string::npos ? std::string::npos : closing - 1);
            }
            return name;
        }
        if (semicolon == std::string::npos)
            break;
        pos = semicolon + 1;
    }
    return std::string();
}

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
    return filenameParameter(HeaderValue(headers, "content-disposition"));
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
