/*
 * Decides whether a page address belongs to the account service. It reduces the address and each
 * configured base address to an origin made of the lowered scheme, the lowered host and the port,
 * and compares them. WebOrigin first checks the authority as text and then parses with GLib, so
 * both sides of the comparison go through the same rules. AddressForLog strips an address for the
 * debug output.
 */
#include "web/page_address.h"

#include <glib.h>

#include <optional>
#include <string>
#include <tuple>

#include "config/service_settings.h"
#include "url/url_private_parts.h"
#include "win/utf8.h"

namespace {

using Origin = std::tuple<std::string, std::string, int>; // scheme, host, port

std::string Lower(const char* text)
{
    char* lower = g_ascii_strdown(text, -1);
    std::string out = lower;
    g_free(lower);
    return out;
}

// Browsers and GLib read a backslash or a user name before the host
// differently: an address with either there has no origin here.
bool HasPlainAuthority(const std::wstring& address)
{
    const std::size_t scheme = address.find(L"://");
    if (scheme == std::wstring::npos)
        return false;
    const std::wstring authority = address.substr(scheme + 3, address.find_first_of(L"/?#", scheme + 3) - scheme - 3);
    return authority.find_first_of(L"\\@") == std::wstring::npos;
}

std::optional<Origin> WebOrigin(const std::wstring& address)
{
    if (!HasPlainAuthority(address))
        return std::nullopt;
    GUri* uri = g_uri_parse(win::ToUtf8(address).c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (uri == nullptr)
        return std::nullopt;
    std::optional<Origin> origin;
    const std::string scheme = Lower(g_uri_get_scheme(uri));
    const char* host = g_uri_get_host(uri);
    if ((scheme == "http" || scheme == "https") && host != nullptr && *host != 0) {
        const int port = g_uri_get_port(uri);
        origin = Origin{scheme, Lower(host), port != -1 ? port : (scheme == "https" ? 443 : 80)};
    }
    g_uri_unref(uri);
    return origin;
}

} // namespace

bool IsServiceAddress(const std::wstring& address)
{
    const std::optional<Origin> origin = WebOrigin(address);
    if (!origin)
        return false;
    const ServiceSettings& settings = GetServiceSettings();
    // An unset or unparsable base gives an empty optional, which never equals the engaged origin
    // here, so it matches nothing.
    for (const std::wstring* base : {&settings.appBaseUrl, &settings.serviceBaseUrl})
        if (WebOrigin(*base) == origin)
            return true;
    return false;
}

std::wstring AddressForLog(const std::wstring& address) { return UrlWithoutPrivateParts(address); }
