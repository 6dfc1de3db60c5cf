#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf8_check.h"

TEST(IsTextUtf8, LeadAndContinuationBytes)
{
    struct Case {
        std::string bytes;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"", false},
        {"abc", false}, // pure ASCII
        {"中文", true},
        {"a\xC3\xA9", true},
        {"\xC3", false}, // a continuation byte still expected
        {"\x80", false}, // continuation without a lead
        {"\xC3"
         "a",
         false},                        // lead followed by ASCII
        {"\xC0\x80", true},             // overlong forms are not checked
        {"\xFE\x80\x80\x80\x80", true}, // 0xFE leads four continuations
        {"\xFC\x80\x80\x80\x80\x80", true},
        {"\xFC\x80\x80\x80\x80", false},
        {"\xD6\xD0\xCE\xC4", false}, // GBK text
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTextUtf8(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}
