#pragma once
// The query of an account web page: {"u_id":"…","theme":"…","dev":"soui"},
// members in that order, without blanks.

#include <string>

// The user id and the theme name are written as JSON strings, so a quote or
// backslash in either stays inside its value.
std::wstring BuildAccountPageQuery(const std::wstring& userId, const std::wstring& themeName);
