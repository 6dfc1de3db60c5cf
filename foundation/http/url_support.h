#pragma once
// Address and clock helpers of the HTTP client: the request address in one
// well-formed ASCII shape, its decoded form, and the local time stamp of the
// trace lines.

#include <string>

namespace http_support {

// Percent-escapes every byte outside the unreserved and URL structure bytes;
// escapes already present are kept, blanks become %20 and plus signs %2B.
std::string NormalizeUrl(const std::string& url);
// Decodes escapes and plus signs, except the escapes of bytes that carry URL
// structure (so a decoded %2F does not become a path separator).
std::string DecodeUrl(const std::string& url);
// The local time formatted with year, month, day, hour, minute, second and
// millisecond as the seven integer arguments.
std::wstring LocalTimeText(const wchar_t* format);

} // namespace http_support
