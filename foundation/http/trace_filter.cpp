#include "http/trace_filter.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "text/case.h"

namespace http_support {

namespace {

bool isSecretHeader(std::string_view line)
{
    static constexpr std::array<std::string_view, 4> secret = {
        "authorization", "proxy-authorization", "cookie", "set-cookie"};
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string name = ChangeCaseA(std::string(line.substr(0, colon)), 1);
    return std::find(secret.begin(), secret.end(), name) != secret.end();
}

} // namespace

bool TraceText(std::uint32_t infoType, const std::string& data, std::string& out)
{
    out.clear();
    if (infoType == CURLINFO_TEXT) {
        out = data;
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
        } else {
            out.append(line);
        }
        start = end;
    }
    return true;
}

} // namespace http_support
