#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_page_guard.h"
#include "url/url_code.h"

TEST(UrlCode, Encode)
{
    struct Case {
        std::string text;
        std::string keepUrl0;
        std::string keepUrl1;
    };
    const std::vector<Case> cases = {
        {" ", "%20", "%20"},
        {"+", "%2B", "%2B"},
        {"~", "%7E", "%7E"},
        {"aZ09*-._", "aZ09*-._", "aZ09*-._"},
        {"http://h/p?a=1&b", "http%3A%2F%2Fh%2Fp%3Fa%3D1%26b", "http://h/p?a=1&b"},
        {"%41", "%2541", "%41"},
        {"%4", "%254", "%254"},
        {"%G1", "%25G1", "%25G1"},
        {"100%", "100%25", "100%25"},
        {"\xE4\xB8\xAD#", "%E4%B8%AD%23", "%E4%B8%AD%23"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEncode(c.text, 0), c.keepUrl0) << c.text;
        EXPECT_EQ(UrlEncode(c.text, 1), c.keepUrl1) << c.text;
    }
}

TEST(UrlCode, Decode)
{
    struct Case {
        std::string text;
        std::string decoded;
    };
    const std::vector<Case> cases = {
        {"%41", "%41"},       // escapes of letters stay
        {"%2F%3a", "%2F%3a"}, // and of URL marks
        {"%20", " "},
        {"+", " "},
        {"%2B", "+"},       // an escaped plus is a plus, not a blank
        {"%2541", "%2541"}, // never decoded twice
        {"%E4%B8%AD", "\xE4\xB8\xAD"},
        {"a%4", "a%4"}, // a percent sign in the last two positions
        {"a%", "a%"},
        {"%zz", "%zz"},
        {"%\xC3\xA9", "%\xC3\xA9"},
        {"%7e%7E", "~~"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlDecode(c.text), c.decoded) << c.text;
}

TEST(UrlCode, Normalize)
{
    struct Case {
        std::string url;
        std::string normalized;
    };
    const std::vector<Case> cases = {
        {"http://h/a b.jpg", "http://h/a%20b.jpg"},      {"http://h/%E4%B8%AD", "http://h/%E4%B8%AD"},
        {"http://h/\xE4\xB8\xAD", "http://h/%E4%B8%AD"}, {"http://h/?q=C%2B%2B", "http://h/?q=C%2B%2B"},
        {"http://h/?v=%2541", "http://h/?v=%2541"},      {"http://h/?v=%41%2F", "http://h/?v=%41%2F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlNormalize(c.url), c.normalized) << c.url;
        EXPECT_EQ(UrlNormalize(c.normalized), c.normalized) << c.url;
    }

    CodePageGuard pages(936, 936);
    const std::string gbk = "http://h/\xD6\xD0\xCE\xC4/x"; // 中文 in the ANSI code page
    EXPECT_EQ(UrlDecodeToUtf8(gbk), "http://h/\xE4\xB8\xAD\xE6\x96\x87/x");
    EXPECT_EQ(UrlNormalize(gbk), "http://h/%E4%B8%AD%E6%96%87/x");
    EXPECT_EQ(UrlNormalize(UrlNormalize(gbk)), UrlNormalize(gbk));
}

// A NUL in an address would end it early wherever it is read as a C string:
// "run.sh%00.jpg" would name "run.sh", and the query after it would be lost.
// Its escape stays as it is, and a raw NUL becomes one.
TEST(UrlCode, NulStaysEscaped)
{
    const struct {
        std::string url;
        std::string decoded;
        std::string normalized;
    } cases[] = {
        {"http://h/run.sh%00.jpg?x=1", "http://h/run.sh%00.jpg?x=1", "http://h/run.sh%00.jpg?x=1"},
        {"http://h/p?v=%00&w=2", "http://h/p?v=%00&w=2", "http://h/p?v=%00&w=2"},
        {std::string("http://h/a\0b c", 14), "http://h/a%00b c", "http://h/a%00b%20c"},
        {"http://h/\xE4\xB8\xAD%00x", "http://h/\xE4\xB8\xAD%00x", "http://h/%E4%B8%AD%00x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.normalized);
        EXPECT_EQ(UrlDecode(c.url), c.decoded);
        EXPECT_EQ(UrlNormalize(c.url), c.normalized);
        EXPECT_EQ(UrlNormalize(c.normalized), c.normalized);
    }
}

TEST(UrlCode, QueryStrings)
{
    const UrlParams params = {{"b", "2 3"}, {"a", "x&y=z#f"}, {"k&", "+"}};
    EXPECT_EQ(BuildQueryString(params, 1), "a=x%26y%3Dz%23f&b=2%203&k%26=%2B");
    // Without encoding a value still cannot add or change a field.
    EXPECT_EQ(BuildQueryString(params, 0), "a=x%26y%3Dz%23f&b=2 3&k%26=+");
    EXPECT_EQ(BuildQueryString({}, 1), "");
    EXPECT_EQ(BuildUrl("http://h/p", {}, 0), "http://h/p?");
    EXPECT_EQ(BuildUrl("http://h/p", {{"u", "中"}}, 1), "http://h/p?u=%E4%B8%AD");
}
