#include "http/trace_filter.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "text/case.h"
#include "url/url_code.h"

namespace http_support {

namespace {

// A header line's name in lower case, without the blanks around it; empty
// for a line without a colon (a status line).
std::string headerName(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return {};
    std::string_view name = line.substr(0, colon);
    const std::size_t first = name.find_first_not_of(" \t");
    name = first == std::string_view::npos ? std::string_view()
                                           : name.substr(first, name.find_last_not_of(" \t") + 1 - first);
    return ChangeCaseA(std::string(name), 1);
}

// A header whose name holds one of these words may carry a credential
// ("tok" covers every "token", "pass" every "password").
bool isSecretHeader(std::string_view line)
{
    static constexpr std::array<std::string_view, 14> words = {"pass", "pwd",  "sign",   "secret",  "tok",
                                                               "key",  "auth", "cookie", "session", "credential",
                                                               "otp",  "pin",  "jwt",    "csrf"};
    const std::string name = headerName(line);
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

// Text with every address that `next` finds (its start and end at or after
// a position; npos when there is none) cut by appendWithoutQuery.
template <typename NextAddress>
std::string cutAddresses(std::string_view text, NextAddress next)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto [start, end] = next(text, pos);
        if (start == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, start - pos));
        appendWithoutQuery(out, text.substr(start, end - start));
        pos = end;
    }
    return out;
}

// Every "scheme://..." address in text loses its query and fragment.
std::string cutAddressQueries(std::string_view text)
{
    return cutAddresses(text, [](std::string_view t, std::size_t pos) {
        const std::size_t scheme = t.find("://", pos);
        std::size_t end = scheme == std::string_view::npos ? scheme : scheme + 3;
        while (end < t.size() && !endsAddress(t[end]))
            ++end;
        return std::pair{scheme, end};
    });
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

// Headers whose value holds an address that may be relative ("/cb?code=1"),
// which cutAddressQueries, looking for "scheme://", does not see.
enum class AddressValue { None, Whole, Bracketed, Refresh };

AddressValue addressValueOf(const std::string& name)
{
    struct AddressHeader {
        std::string_view name;
        AddressValue value;
    };
    static constexpr std::array<AddressHeader, 8> headers = {{
        {"location", AddressValue::Whole},
        {"content-location", AddressValue::Whole},
        {"referer", AddressValue::Whole},
        {"destination", AddressValue::Whole},
        {"sourcemap", AddressValue::Whole},
        {"x-sourcemap", AddressValue::Whole},
        {"link", AddressValue::Bracketed},
        {"refresh", AddressValue::Refresh},
    }};
    for (const AddressHeader& header : headers)
        if (header.name == name)
            return header.value;
    return AddressValue::None;
}

// "</a?x=1>; rel=next, </b>": every target between '<' and '>'.
std::string cutBracketed(std::string_view value)
{
    return cutAddresses(value, [](std::string_view t, std::size_t pos) {
        const std::size_t open = t.find('<', pos);
        if (open == std::string_view::npos)
            return std::pair{open, open};
        return std::pair{open + 1, std::min(t.find('>', open + 1), t.size())};
    });
}

// "5; url='/next?x=1'": the address after the delay, its "url =" and a quote.
std::string cutRefresh(std::string_view value)
{
    const auto skipBlanks = [value](std::size_t pos) {
        while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t'))
            ++pos;
        return pos;
    };
    std::size_t start = value.find(';');
    if (start == std::string_view::npos)
        return std::string(value);
    start = skipBlanks(start + 1);
    if (ChangeCaseA(std::string(value.substr(start, 3)), 1) == "url") {
        const std::size_t equals = skipBlanks(start + 3);
        if (equals < value.size() && value[equals] == '=')
            start = skipBlanks(equals + 1);
    }
    std::size_t end = value.size();
    if (start < value.size() && (value[start] == '"' || value[start] == '\'')) {
        end = value.find(value[start], start + 1);
        ++start;
        if (end == std::string_view::npos)
            end = value.size();
    }
    std::string out(value.substr(0, start));
    appendWithoutQuery(out, value.substr(start, end - start));
    out.append(value.substr(end));
    return out;
}

// The addresses of a header that names one lose their query, also when
// they are relative; any other header stays as it is.
std::string cutHeaderAddresses(std::string line)
{
    const AddressValue kind = addressValueOf(headerName(line));
    if (kind == AddressValue::None)
        return line;
    const std::size_t valueStart = line.find(':') + 1;
    std::size_t valueEnd = line.size();
    while (valueEnd > valueStart && (line[valueEnd - 1] == '\n' || line[valueEnd - 1] == '\r'))
        --valueEnd;
    const std::string_view value = std::string_view(line).substr(valueStart, valueEnd - valueStart);
    std::string cut;
    if (kind == AddressValue::Whole)
        appendWithoutQuery(cut, value);
    else
        cut = kind == AddressValue::Bracketed ? cutBracketed(value) : cutRefresh(value);
    return line.replace(valueStart, value.size(), cut);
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
            out.append(cutHeaderAddresses(cutAddressQueries(line)));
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
