#pragma once
// What of libcurl's verbose trace may be written: its informational text and
// the header lines, never a body or TLS data, and never the value of a
// cookie or credential header.

#include <cstdint>
#include <string>

namespace http_support {

// False when nothing of this trace data may be written; otherwise out holds the
// text with secret header values replaced by "[hidden]".
bool TraceText(std::uint32_t infoType, const std::string& data, std::string& out);

} // namespace http_support
