#pragma once
// What of libcurl's verbose trace may be written: its informational text and
// the header lines, never a body or TLS data, never the value of a header
// that may carry a credential (one whose name holds pass, pwd, tok, key,
// auth, sign, secret, session, cookie, credential, otp, pin, jwt or csrf, in
// any case), and no address with its query, fragment or path parameters
// (';' also in its encoded form "%3B", as addresses are normalised before
// the request): neither an absolute one anywhere in the text, nor the
// request target, nor a relative one in a header whose value is an address
// (Location, Content-Location, Referer, Destination, SourceMap, the targets
// of Link, the address of Refresh). Other headers (Date, Content-Type...)
// keep their values as they are.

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
