/*
 * Table tests for the app helpers: splitting paths into folder, title and extension; joining
 * folders; formatting byte counts and seconds as text; clock numbers; fitting a size into a box;
 * UTF-8 conversion; and opening a folder through the fake UI. Each table runs every case and tags
 * failures with its input.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "helpers/app_helpers.h"
#include "helpers/path_parts.h"

using namespace enginetest;

TEST(PathParts, Table)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* title;
        const wchar_t* ext;
        const wchar_t* pathTitle;
    };
    // A path with no slash, such as "b.jpg", keeps the whole path as its folder and has an empty
    // title, yet GetPathTitle still gives "b". A backslash is no separator, a leading dot is no
    // extension, and a trailing dot is dropped from the title.
    const Case cases[] = {
        {L"/a/b.c.jpg", L"/a/", L"b.c", L"jpg", L"b.c"},
        {L"/a/noext", L"/a/", L"noext", L"", L"noext"},
        {L"b.jpg", L"b.jpg", L"", L"jpg", L"b"},
        {L"/my.photos/IMG", L"/my.photos/", L"IMG", L"", L"IMG"}, // a folder's dot is no extension
        {L"/home/u/.bashrc", L"/home/u/", L".bashrc", L"", L".bashrc"},
        {L"/a/photo.", L"/a/", L"photo", L"", L"photo"},
        {L"/a/B.HEIC", L"/a/", L"B", L"HEIC", L"B"},
        {L"/a/back\\slash.png", L"/a/", L"back\\slash", L"png", L"back\\slash"},
        {L"/a/", L"/a/", L"", L"", L""},
        {L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFolderOfPath(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileTitle(c.path), c.title) << c.path;
        EXPECT_EQ(GetFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(GetPathTitle(c.path), c.pathTitle) << c.path;
    }
    // One separator is added, and none after a root that already ends in one.
    EXPECT_EQ(JoinFolder(L"/out", L"x"), L"/out/x");
    EXPECT_EQ(JoinFolder(L"/", L"x"), L"/x");
}

TEST(FormatFileSize, Table)
{
    // Units step by 1024 and the digits are cut, not rounded. For example, 1535/1024 = 1.499 shows
    // as 1.49KB, and 1073741823 bytes, just under 1024 MB, shows as 1023.99MB. The largest uint64
    // gives 15.99EB.
    const std::pair<std::uint64_t, const wchar_t*> cases[] = {
        {0, L"0.00B"},
        {1023, L"1023.00B"},
        {1024, L"1.00KB"},
        {1535, L"1.49KB"},
        {1536, L"1.50KB"},
        {1049600, L"1.00MB"},
        {5000000, L"4.76MB"},
        {1073741823, L"1023.99MB"},
        {1073741824, L"1.00GB"},
        {5000000000ULL, L"4.65GB"},
        {1099511627776ULL, L"1.00TB"},
        {~0ULL, L"15.99EB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatFileSize(bytes), text) << bytes;
}

TEST(FormatSeconds, Table)
{
    EXPECT_EQ(FormatSeconds(0), L"00:00:00");
    EXPECT_EQ(FormatSeconds(59), L"00:00:59");
    EXPECT_EQ(FormatSeconds(3600), L"01:00:00");
    // Hours do not wrap at a day: 90061 = 25*3600 + 61 gives 25:01:01.
    EXPECT_EQ(FormatSeconds(90061), L"25:01:01");
    FakeEngineUi ui;
    ui.m_translate = true;
    // A negative count gives a translated text instead of a clock, so the fake UI is set to
    // translate.
    EXPECT_EQ(FormatSeconds(-1), L"[未知]");
}

TEST(TimeNumbers, MatchTheClock)
{
    const std::int64_t stamp = GetTimeStampNumber();
    const int date = GetDateNumber();
    EXPECT_EQ(stamp / 1000000, date % 1000000); // yymmdd of both agree (unless midnight passes)
    EXPECT_GT(date, 20240101);
}

TEST(FitSizeToBox, Table)
{
    struct Case {
        double w, h, fitW, fitH;
    };
    // The box these cases imply is 395 wide and 295 high. 800x600 is bound by height, at scale
    // 295/600, giving width 393.33. 1000x100 is bound by width, giving height 39.5. 300x200
    // already fits and is not enlarged.
    const Case cases[] = {
        {800, 600, 295.0 / 0.75, 295}, {1000, 100, 395, 39.5}, {300, 200, 300, 200}, {395, 200, 395, 200 * 395.0 / 395},
        {100, 1000, 29.5, 295},        {0, 100, 0, 100}, // no size to fit: left alone instead of dividing by zero
    };
    for (const Case& c : cases) {
        double w = c.w;
        double h = c.h;
        FitSizeToBox(w, h);
        EXPECT_NEAR(w, c.fitW, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(h, c.fitH, 1e-9) << c.w << "x" << c.h;
    }
}

TEST(TextConversions, RoundTrip)
{
    EXPECT_EQ(Utf8ToText("h\xC3\xA9"), L"h\u00e9");
    EXPECT_EQ(TextToUtf8(L"h\u00e9"), "h\xC3\xA9");
    EXPECT_EQ(TextToUtf8String(L""), "");
    // Conversion stops at the embedded NUL, so only "ab" comes back from the five bytes.
    EXPECT_EQ(Utf8ToText(std::string("ab\0cd", 5)), L"ab");
}

TEST(OpenFolderInShell, OpensAFolderAndTellsAboutAnythingElse)
{
    TempDir dir;
    WriteFile(dir.Path() / "file.jpg", "x");
    FakeEngineUi ui;
    ui.m_translate = true;

    // An existing folder goes to the fake UI's opened list and raises no tip.
    OpenFolderInShell(nullptr, dir.W());
    ASSERT_EQ(ui.m_opened.size(), 1u);
    EXPECT_EQ(ui.m_opened[0], dir.W());
    EXPECT_TRUE(ui.m_tips.empty());

    // A file and a missing path each raise one tip naming the path and open nothing, as the final
    // opened count of 1 confirms.
    for (const std::wstring& notFolder : {dir.W("file.jpg"), dir.W("missing")}) {
        ui.m_tips.clear();
        OpenFolderInShell(nullptr, notFolder);
        ASSERT_EQ(ui.m_tips.size(), 1u);
        const TipRequest& tip = ui.m_tips[0];
        EXPECT_EQ(tip.title, L"[提示]");
        EXPECT_EQ(tip.ok, L"[确认]");
        EXPECT_EQ(tip.cancel, L"[取消]");
        EXPECT_EQ(tip.lines, (std::vector<std::wstring>{L"[该输出目录不存在！]", notFolder}));
    }
    EXPECT_EQ(ui.m_opened.size(), 1u);
}
