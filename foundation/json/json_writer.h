#pragma once
// Writing jsoncpp values as text: compact (no indentation) or styled with
// jsoncpp's default indentation, non-ASCII characters as raw UTF-8.

#include <json/json.h>

#include <string>

std::string WriteJsonText(const Json::Value& value, bool styled);

// A text as a JSON string (quoted and escaped), for queries whose members
// must keep their order (a jsoncpp object sorts them).
std::wstring JsonStringText(const std::wstring& text);
