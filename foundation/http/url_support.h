#pragma once
// Address helpers of the HTTP client: the request address in one
// well-formed ASCII shape, and its decoded form.

#include <string>

namespace http_support {

// Percent-escapes every byte outside the unreserved and URL structure bytes;
// escapes already present are kept, blanks become %20 and plus signs %2B.
std::string NormalizeUrl(const std::string& url);
// Decodes escapes and plus signs, except the escapes of bytes that carry URL
// structure (so a decoded %2F does not become a path separator).
std::string DecodeUrl(const std::string& url);

} // namespace http_support
