/*
 * Checks ChangeCaseW and ChangeCaseA: a flag of 1 lowercases while 0, 2 and 255 uppercase, both
 * forms stop at an embedded NUL, and the narrow form works in the ANSI page set by CodePageGuard.
 */
#include <gtest/gtest.h>

#include <string>

#include "code_page_guard.h"
#include "text/case.h"

using namespace std::string_literals;

TEST(ChangeCase, OneMeansLowerAnyOtherValueUpper)
{
    for (std::uint8_t lower : {0, 1, 2, 255}) {
        std::wstring expectedW = lower == 1 ? L"ärger abc" : L"ÄRGER ABC";
        std::string expectedA = lower == 1 ? "ärger abc" : "ÄRGER ABC";
        EXPECT_EQ(ChangeCaseW(L"Ärger aBc", lower), expectedW) << int(lower);
        EXPECT_EQ(ChangeCaseA("Ärger aBc", lower), expectedA) << int(lower);
    }
}

TEST(ChangeCase, NarrowTextIsInTheAnsiPageAndEndsAtNul)
{
    EXPECT_EQ(ChangeCaseW(L"AB\0CD"s, 1), L"ab");
    EXPECT_EQ(ChangeCaseA("AB\0CD"s, 1), "ab");

    CodePageGuard pages(1252, 437);
    EXPECT_EQ(ChangeCaseA("\xC4rger", 1), "\xE4rger");
}
