/*
 * Checks the case-mapping calls. The wide ones map by Unicode rather than by the C locale, and the
 * narrow ones map text in whatever page the guard sets while leaving the byte length unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_page_guard.h"
#include "win/codepage.h"

TEST(CharCase, WideMappingCoversUnicodeWhateverTheLocale)
{
    // The tests run in the C locale, where the C library maps ASCII only.
    struct Case {
        std::wstring text;
        std::wstring lower;
        std::wstring upper;
    };
    // Covers ß, which has no single-character capital and so stays; Greek, where each Σ lowers to
    // σ because mapping is per character; Cyrillic; a titlecase letter; a pair beyond the basic
    // plane; caseless letters; and an empty string.
    const std::vector<Case> cases = {
        {L"Abc 1", L"abc 1", L"ABC 1"},
        {L"ÄÖü Straße", L"äöü straße", L"ÄÖÜ STRAßE"},
        {L"ΣΑΣ Привет", L"σασ привет", L"ΣΑΣ ПРИВЕТ"},
        {L"ǅ", L"ǆ", L"Ǆ"},
        {L"\U00010400\U00010428", L"\U00010428\U00010428", L"\U00010400\U00010400"},
        {L"中文", L"中文", L"中文"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring lower = c.text;
        std::wstring upper = c.text;
        // CharLowerW maps in place and returns the pointer it was given.
        EXPECT_EQ(CharLowerW(lower.data()), lower.data());
        CharUpperW(upper.data());
        EXPECT_EQ(lower, c.lower);
        EXPECT_EQ(upper, c.upper);
    }
}

TEST(CharCase, NarrowMappingKeepsTheByteLength)
{
    struct Case {
        UINT page;
        std::string text;
        std::string lower;
        std::string upper;
    };
    const std::vector<Case> cases = {
        {CP_UTF8, "ÄBc é", "äbc é", "ÄBC É"},
        // Bytes that are no character, and a character whose other case
        // is shorter (the Kelvin sign), stay as they were.
        {CP_UTF8,
         "\xFF"
         "A\xC3",
         "\xFF"
         "a\xC3",
         "\xFF"
         "A\xC3"},
        {CP_UTF8,
         "\xE2\x84\xAA"
         "K",
         "\xE2\x84\xAA"
         "k",
         "\xE2\x84\xAA"
         "K"},
        {1252,
         "\xC4"
         "b",
         "\xE4"
         "b",
         "\xC4"
         "B"},
        {936,
         "\xD6\xD0"
         "Ab",
         "\xD6\xD0"
         "ab",
         "\xD6\xD0"
         "AB"},
    };
    for (const Case& c : cases) {
        // Sets both the ANSI and OEM page to the case's page for this iteration and restores them
        // afterwards.
        CodePageGuard pages(c.page, c.page);
        std::string lower = c.text;
        std::string upper = c.text;
        CharLowerA(lower.data());
        CharUpperA(upper.data());
        EXPECT_EQ(lower, c.lower) << c.page;
        EXPECT_EQ(upper, c.upper) << c.page;
    }
}
