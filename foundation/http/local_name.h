#pragma once
// The local name of a downloaded file. A server may suggest a name, but never
// where the file lands: only the last path component of what it sends is
// kept, and "", "." and ".." are refused.

#include <string>

namespace http_support {

// The filename parameter of the first Content-Disposition header among raw
// response header lines (header name in any case); empty when there is none.
// A quoted name runs to its closing quote.
std::string DispositionFileName(const std::string& headers);

// Cuts name down to its last component, after the last '/' or '\\'. False
// (and name empty) when what is left is empty, "." or "..".
bool KeepLastComponent(std::wstring& name);

} // namespace http_support
