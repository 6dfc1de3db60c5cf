/*
 * Trims and splits wide text. The narrow forms convert to wide, trim there and convert back
 * through the text/convert helpers. SplitW trims each piece it appends, and SplitByLength cuts
 * pieces of a fixed size.
 */
#include "text/trim_split.h"

#include "text/convert.h"

std::wstring TrimCharsW(std::wstring text, std::wstring chars)
{
    if (text.empty() || chars.empty())
        return text;
    std::size_t first = text.find_first_not_of(chars);
    // Every character belongs to `chars`, so nothing is left.
    if (first == std::wstring::npos)
        return std::wstring();
    std::size_t last = text.find_last_not_of(chars);
    return text.substr(first, last - first + 1);
}

std::wstring TrimW(std::wstring text)
{
    for (const wchar_t* one : {L" ", L"\t", L"\r", L"\n"})
        text = TrimCharsW(std::move(text), one);
    return text;
}

std::string TrimCharsA(std::string text, std::string chars)
{
    return UnicodeToAnsi(TrimCharsW(AnsiToUnicode(text), AnsiToUnicode(chars)));
}

std::string TrimA(std::string text) { return UnicodeToAnsi(TrimW(AnsiToUnicode(text))); }

void SplitW(std::wstring text, std::wstring delimiter, std::vector<std::wstring>& pieces)
{
    std::size_t start = 0;
    if (!delimiter.empty()) {
        for (std::size_t found = text.find(delimiter); found != std::wstring::npos;
             found = text.find(delimiter, start)) {
            pieces.push_back(TrimW(text.substr(start, found - start)));
            start = found + delimiter.size();
            // A delimiter that ends the text returns here, so "a,b," split at "," gives only "a"
            // and "b".
            if (start >= text.size())
                return;
        }
    }
    // Appends the text after the last delimiter, or the whole text when no delimiter was found; an
    // empty text appends nothing.
    if (start < text.size())
        pieces.push_back(TrimW(text.substr(start)));
}

void SplitByLength(const std::wstring& text, std::uint64_t length, std::vector<std::wstring>& pieces)
{
    if (length == 0 || text.size() < length) {
        pieces.push_back(text);
        return;
    }
    // With length 3, "abcdefg" gives "abc", "def" and "g", because substr clips the last piece at
    // the end of the text.
    for (std::size_t start = 0; start < text.size(); start += length)
        pieces.push_back(text.substr(start, length));
}

bool HasWhitespace(const std::wstring& text) { return text.find_first_of(L"\n\r \t") != std::wstring::npos; }
