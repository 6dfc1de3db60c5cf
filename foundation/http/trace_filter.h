#pragma once
// What of libcurl's verbose trace may be written: its informational text and
// the header lines, never a body or TLS data, never the value of a header
// that may carry a credential (one whose name holds pass, pwd, sign, secret,
// tok, key, auth, cookie, session or credential, in any case), and no
// address with its query or path parameters (';' also in its encoded form
// "%3B", as addresses are normalised before the request).

#include <cstdint>
#include <string>

namespace http_support {

// False when nothing of this trace data may be written; otherwise out holds the
// text with secret header values replaced by "[hidden]" and queries cut from
// the addresses and request targets in it.
bool TraceText(std::uint32_t infoType, const std::string& data, std::string& out);

// An address fit for a log or an error text: without its user part, query,
// fragment and path parameters, which may hold passwords and tokens.
std::string AddressForLog(const std::string& address);

} // namespace http_support
