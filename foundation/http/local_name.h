#pragma once
// The local name of a downloaded file. A server may suggest a name, but never
// where the file lands: only the last path component of what it sends is
// kept, and "", "." and ".." are refused. A name it chooses is also refused
// when it would hide the file (a leading dot, as .bashrc), holds control
// characters or NUL bytes, which could cut the name short, or bidirectional
// controls, which make it read otherwise than it is ("a<U+202E>gpj.sh" shows
// as "ash.jpg").

#include <string>

namespace http_support {

// The filename parameter of the first Content-Disposition header among raw
// response header lines (header name in any case); empty when there is none.
// A quoted name runs to its closing quote.
std::string DispositionFileName(const std::string& headers);

// The value of the first header called name (any case) among raw response
// header lines, without surrounding blanks; empty when there is none.
std::string HeaderValue(const std::string& headers, const std::string& name);

// Whether the last path component of a narrow name holds control bytes or NUL.
bool LastComponentHasControls(const std::string& name);

// Whether a single name component may become a file the server named: not
// empty, no leading dot, no control character, no bidirectional control.
bool IsSafeFileName(const std::wstring& name);

// Cuts name down to its last component, after the last '/' or '\\'. False
// (and name empty) when what is left is empty, "." or "..".
bool KeepLastComponent(std::wstring& name);

} // namespace http_support
