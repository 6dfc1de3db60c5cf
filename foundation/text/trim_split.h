#pragma once
// Trimming, splitting and the whitespace test.

#include <cstdint>
#include <string>
#include <vector>

// Removes leading and trailing characters of `chars`.
std::wstring TrimCharsW(std::wstring text, std::wstring chars);

// Removes blanks, then tabs, then carriage returns, then line feeds, each
// kind on its own: "\t x" keeps " x" and "x\r\n" keeps "x\r".
std::wstring TrimW(std::wstring text);

// The narrow forms take ANSI text and give OEM text.
std::string TrimCharsA(std::string text, std::string chars);
std::string TrimA(std::string text);

// Appends the TrimW'd pieces between occurrences of `delimiter` to `pieces`
// (not emptied first). Pieces between two delimiters are kept even when
// empty; nothing is appended after a delimiter that ends the text. An empty
// delimiter gives the whole trimmed text.
void SplitW(std::wstring text, std::wstring delimiter, std::vector<std::wstring>& pieces);

// Appends pieces of `length` characters, the last one shorter when the text
// does not divide evenly. A text shorter than `length`, or any text when
// `length` is 0, is appended whole.
void SplitByLength(const std::wstring& text, std::uint64_t length, std::vector<std::wstring>& pieces);

// True when the text holds a line feed, a carriage return, a blank or a tab.
bool HasWhitespace(const std::wstring& text);
