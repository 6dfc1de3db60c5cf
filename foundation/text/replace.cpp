/*
 * Substitutes one wide substring for another: the first occurrence only, every occurrence in one
 * left-to-right pass, or repeatedly from the start.
 */
#include "text/replace.h"

std::wstring ReplaceFirst(std::wstring text, std::wstring what, std::wstring with)
{
    if (text.empty() || what.empty())
        return text;
    std::size_t found = text.find(what);
    if (found != std::wstring::npos)
        text.replace(found, what.size(), with);
    return text;
}

std::wstring& ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    if (what.empty())
        return text;
    // The next search starts after the inserted text, so "aa" with "a" replaced by "ba" gives
    // "baba" and does not loop.
    for (std::size_t found = text.find(what); found != std::wstring::npos; found = text.find(what, found + with.size()))
        text.replace(found, what.size(), with);
    return text;
}

std::wstring& ReplaceAllRepeated(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    if (what.empty())
        return text;
    if (with.find(what) != std::wstring::npos)
        return ReplaceAll(text, what, with);
    // Each search restarts at 0, so an occurrence formed across a replacement's edge is replaced
    // too: "aab" with "ab" replaced by "b" gives "ab", then "b".
    for (std::size_t found = text.find(what); found != std::wstring::npos; found = text.find(what))
        text.replace(found, what.size(), with);
    return text;
}
