#include "http/trace_filter.h"

#include <curl/curl.h>

#include <array>
#include <string_view>

#include "text/case.h"
#include "url/url_code.h"

namespace http_support {

namespace {

// A header whose name holds one of these words may carry a credential
// ("tok" covers "X-Access-Tok" and every "token").
bool isSecretHeader(std::string_view line)
{
    static constexpr std::array<std::string_view, 10> words = {"pass", "pwd",  "sign",   "secret",  "tok",
                                                               "key",  "auth", "cookie", "session", "credential"};
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string name = ChangeCaseA(std::string(line.substr(0, colon)), 1);
    for (std::string_view word : words)
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

bool endsAddress(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'' || c == '<' || c == '>';
}

// Where the next path parameter starts: a ';', or the "%3B" (any case)
// that the address takes once it is normalised for the request.
std::size_t findParameter(const std::string& path, std::size_t from)
{
    for (std::size_t i = from; i < path.size(); ++i) {
        if (path[i] == ';')
            return i;
        if (path[i] == '%' && i + 2 < path.size() && path[i + 1] == '3' && (path[i + 2] == 'B' || path[i + 2] == 'b'))
            return i;
    }
    return std::string::npos;
}

// Appends an address or request target without its query, fragment and
// path parameters (";jsessionid=..." or "%3Bjsessionid=..." up to the next
// '/'), which carry sessions and tokens.
void appendWithoutQuery(std::string& out, std::string_view token)
{
    const std::string path = UrlWithoutQuery(std::string(token));
    std::size_t pos = 0;
    while (pos < path.size()) {
        const std::size_t parameter = findParameter(path, pos);
        out.append(path, pos, parameter == std::string::npos ? std::string::npos : parameter - pos);
        pos = parameter == std::string::npos ? std::string::npos : path.find('/', parameter);
    }
}

// Every "scheme://..." address in text loses its query and fragment.
std::string cutAddressQueries(std::string_view text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t scheme = text.find("://", pos);
        if (scheme == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        std::size_t end = scheme + 3;
        while (end < text.size() && !endsAddress(text[end]))
            ++end;
        out.append(text.substr(pos, scheme - pos));
        appendWithoutQuery(out, text.substr(scheme, end - scheme));
        pos = end;
    }
    return out;
}

// HTTP/2 shows the request target as ":path: /p?q" in the informational text.
std::string cutPathQueries(std::string text)
{
    static constexpr std::string_view marker = ":path: ";
    for (std::size_t pos = text.find(marker); pos != std::string::npos; pos = text.find(marker, pos + 1)) {
        const std::size_t start = pos + marker.size();
        std::size_t end = start;
        while (end < text.size() && !endsAddress(text[end]) && text[end] != ']')
            ++end;
        std::string target;
        appendWithoutQuery(target, std::string_view(text).substr(start, end - start));
        text.replace(start, end - start, target);
    }
    return text;
}

// "GET /path?query HTTP/1.1": the request target loses its query.
bool cutRequestLine(std::string_view line, std::string& out)
{
    const std::size_t first = line.find(' ');
    const std::size_t last = line.rfind(" HTTP/");
    if (first == std::string_view::npos || last == std::string_view::npos || last <= first)
        return false;
    out.append(line.substr(0, first + 1));
    appendWithoutQuery(out, line.substr(first + 1, last - first - 1));
    out.append(line.substr(last));
    return true;
}

} // namespace

bool TraceText(std::uint32_t infoType, const std::string& data, std::string& out)
{
    out.clear();
    if (infoType == CURLINFO_TEXT) {
        out = cutPathQueries(cutAddressQueries(data));
        return true;
    }
    if (infoType != CURLINFO_HEADER_IN && infoType != CURLINFO_HEADER_OUT)
        return false;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        end = end == std::string::npos ? data.size() : end + 1;
        std::string_view line(data.data() + start, end - start);
        if (isSecretHeader(line)) {
            out.append(line.substr(0, line.find(':') + 1));
            out += " [hidden]";
            if (line.back() == '\n')
                out += line.size() >= 2 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
        } else if (start != 0 || infoType != CURLINFO_HEADER_OUT || !cutRequestLine(line, out)) {
            out.append(cutAddressQueries(line));
        }
        start = end;
    }
    return true;
}

std::string AddressForLog(const std::string& address)
{
    std::string out;
    appendWithoutQuery(out, address);
    // The user part sits between "//" and the first '@' of the authority.
    const std::size_t scheme = out.find("://");
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t authorityEnd = out.find('/', hostStart);
    const std::size_t at = out.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd);
    if (at != std::string::npos && at >= hostStart && (authorityEnd == std::string::npos || at < authorityEnd))
        out.erase(hostStart, at + 1 - hostStart);
    return out;
}

} // namespace http_support
