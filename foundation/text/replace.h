#pragma once
// Replacing parts of wide text.

#include <string>

// Replaces the first occurrence of `what`; an empty `what` changes nothing.
std::wstring ReplaceFirst(std::wstring text, std::wstring what, std::wstring with);

// Replaces every occurrence in one pass from left to right; text that a
// replacement put in is not searched again. An empty `what` changes nothing.
std::wstring& ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with);

// Replaces from the start again after each replacement until no occurrence
// is left. An empty `what` changes nothing; a `with` that holds `what` could
// never leave none, so it is replaced in one pass as ReplaceAll does.
std::wstring& ReplaceAllRepeated(std::wstring& text, const std::wstring& what, const std::wstring& with);
