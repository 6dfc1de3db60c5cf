/*
 * Tests the error and info texts kept by CUniteBase and the CTextBuf buffer that holds them.
 * Failing writes m_err the way a subclass would, and OwnErrBuf overrides getErrBuf to show that
 * getErr reads through that virtual. The CTextBuf tests trace its recorded capacity through
 * setText, growClear, renew, fit, release and init, and check that an empty or released buffer
 * still reads as an empty string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_buf.h"
#include "base/unite_base.h"

namespace {

// Lets a test write the error buffer as a subclass would.
class Failing : public CUniteBase {
public:
    // m_err is the buffer getErr shows unless getErrBuf is overridden, as the last CUniteBase test
    // shows.
    void fail(const wchar_t* text) { m_err.setText(text); }
    template <typename... Args>
    void failFormatted(const wchar_t* format, Args... args)
    {
        m_err.format(format, args...);
    }
};

class OwnErrBuf : public Failing {
public:
    const wchar_t* getErrBuf() override { return L"from the override"; }
};

} // namespace

TEST(UniteBase, FreshObjectHasEmptyTexts)
{
    CUniteBase base;
    EXPECT_STREQ(base.getErr(), L"");
    EXPECT_STREQ(base.getInfo(), L"");
    // clearErr returns the emptied text, so it reads as empty too.
    EXPECT_STREQ(base.clearErr(), L"");
    EXPECT_STREQ(base.getErr(), L"");
}

TEST(UniteBase, ErrorTextStaysUntilClearedOrReplaced)
{
    Failing object;
    object.fail(L"Err:first");
    EXPECT_STREQ(object.getErr(), L"Err:first");
    EXPECT_STREQ(object.getInfo(), L"");
    // A formatted error replaces the previous text rather than adding to it.
    object.failFormatted(L"Err:%s,%d", L"second", 2);
    EXPECT_STREQ(object.getErr(), L"Err:second,2");
    EXPECT_STREQ(object.clearErr(), L"");
    EXPECT_STREQ(object.getErr(), L"");
}

TEST(UniteBase, FormatFailureLeavesEmptyTextNotThePreviousOne)
{
    Failing object;
    object.fail(L"Err:previous");
    int count = 0;
    // The test expects %n to make formatting fail; the buffer is then left empty instead of
    // keeping the earlier error.
    object.failFormatted(L"Err:%n", &count);
    EXPECT_STREQ(object.getErr(), L"");
}

TEST(UniteBase, OverriddenErrBufChangesGetErr)
{
    OwnErrBuf object;
    object.fail(L"Err:hidden");
    CUniteBase& base = object;
    // Through a base reference getErr returns the override's text, not the error written into
    // m_err.
    EXPECT_STREQ(base.getErr(), L"from the override");
}

TEST(TextBuf, CannedMessages)
{
    // FormatDecodeTableErr puts its two numbers in order after the fixed prefix;
    // setDecodeTableErr(123) yields the same message with 123 in both places.
    EXPECT_EQ(FormatDecodeTableErr(200, 123), L"Err:DecodeTable 索引越界,200,123");
    EXPECT_EQ(FormatFileUpdateErr(L"/tmp/输出.bin"), L"Err:FileUpdate,/tmp/输出.bin");

    CTextBuf buf;
    buf.setDecodeTableErr(123);
    EXPECT_STREQ(buf.text(), L"Err:DecodeTable 索引越界,123,123");
    buf.setFileUpdateErr(L"/a b/c");
    EXPECT_STREQ(buf.text(), L"Err:FileUpdate,/a b/c");
}

TEST(TextBuf, CapacityFollowsTheLastStoredText)
{
    struct Step {
        std::size_t length;
        std::uint32_t capacity;
        bool sameStorage;
    };
    // A fresh buffer records 260; shorter texts only lower the record, a
    // longer one always gets exactly its length plus one.
    const std::vector<std::vector<Step>> runs = {
        {{10, 11, true}, {12, 13, false}, {5, 6, true}},
        {{259, 260, false}},
        {{258, 259, true}, {1000, 1001, false}},
        {{0, 1, true}, {3, 4, false}},
    };
    // First run traced: 10 characters need 11 and fit the fresh record of 260 in place; 12 then
    // exceed the record of 11 and get new storage of 13; 5 fit in that storage and lower the
    // record to 6.
    for (const auto& run : runs) {
        CTextBuf buf;
        for (const Step& step : run) {
            const wchar_t* before = buf.text();
            const std::wstring text(step.length, L'x');
            buf.setText(text);
            EXPECT_EQ(buf.text(), text);
            EXPECT_EQ(buf.capacity(), step.capacity) << step.length;
            // Steps marked false are not checked at all, since grown text may land at any address.
            if (step.sameStorage) {
                EXPECT_EQ(buf.text(), before) << step.length;
            }
        }
    }
}

TEST(TextBuf, ZeroCapacityCannotOverflowOrHang)
{
    CTextBuf buf;
    // Even after renew(0), text() stays a valid empty string and setText still stores a longer
    // text.
    buf.renew(0);
    EXPECT_GE(buf.capacity(), 1u);
    EXPECT_STREQ(buf.text(), L"");
    buf.setText(L"a longer text than the buffer holds");
    EXPECT_STREQ(buf.text(), L"a longer text than the buffer holds");

    buf.fit(0);
    EXPECT_GE(buf.capacity(), 1u);
    buf.setText(L"again longer");
    EXPECT_STREQ(buf.text(), L"again longer");

    buf.renew(0);
    // growClear(5) on a zero-capacity buffer must still end with more than 5 slots and a NUL at
    // index 5.
    const wchar_t* cleared = buf.growClear(5);
    EXPECT_GT(buf.capacity(), 5u);
    EXPECT_EQ(cleared[5], L'\0');
}

TEST(TextBuf, GrowClearDoublesAndEmpties)
{
    CTextBuf buf;
    buf.setText(std::wstring(300, L'y')); // capacity 301
    // From 301, doubling gives 602, still short of 700, then 1204.
    buf.growClear(700);
    EXPECT_EQ(buf.capacity(), 1204u);
    EXPECT_STREQ(buf.text(), L"");

    buf.setText(L"abc");
    buf.growClear(2); // fits: no growth, only cleared
    EXPECT_EQ(buf.capacity(), 4u);
    EXPECT_STREQ(buf.text(), L"");
}

TEST(TextBuf, ReleasedBufferReadsEmptyAndCanBeReused)
{
    CTextBuf buf;
    buf.setText(L"x");
    // After release, text() still reads as empty and setText stores text again.
    buf.release();
    EXPECT_STREQ(buf.text(), L"");
    buf.setText(L"after");
    EXPECT_STREQ(buf.text(), L"after");
    // init brings back the fresh record of 260 and an empty text.
    buf.init();
    EXPECT_EQ(buf.capacity(), 260u);
    EXPECT_STREQ(buf.text(), L"");
}
