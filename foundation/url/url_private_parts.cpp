#include "url/url_private_parts.h"

#include <algorithm>

// Strips the query, the fragment and any user information from an address, and keeps the scheme,
// host and path.
std::wstring UrlWithoutPrivateParts(const std::wstring& url)
{
    std::wstring text = url.substr(0, url.find_first_of(L"?#"));
    const std::size_t scheme = text.find(L"://");
    if (scheme == std::wstring::npos)
        return text;
    const std::size_t host = scheme + 3;
    const std::size_t end = std::min(text.find(L'/', host), text.size());
    // The last '@' before the path counts, so a password that holds '@' is removed with it.
    const std::size_t at = text.rfind(L'@', end);
    if (at != std::wstring::npos && at >= host && at < end)
        text.erase(host, at + 1 - host);
    return text;
}
