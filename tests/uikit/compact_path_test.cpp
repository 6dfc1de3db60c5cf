// Paths compacted with a measure of 7 pixels per character.

#include "uikit/compact_path.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

int Measure7(const std::wstring& text) { return static_cast<int>(text.size()) * 7; }

} // namespace

TEST(CompactPath, TheFolderGivesWayBeforeTheFileName)
{
    const std::wstring photo = L"/home/user/photos/holiday.heic"; // 30 characters
    struct Case {
        std::wstring path;
        int width;
        std::wstring expected;
    } const cases[] = {
        {photo, 210, photo},                            // exactly as wide: unchanged
        {photo, 209, L"/home/user/ph.../holiday.heic"}, // 29 characters of room
        {photo, 119, L"/.../holiday.heic"},
        {photo, 112, L".../holiday.heic"},             // no folder left
        {photo, 111, L"holiday.heic"},                 // the name alone still fits
        {photo, 63, L"holida..."},                     // then the name is cut at its end
        {photo, 20, L""},                              // not even "..." with a character
        {L"/home/user/photos/", 84, L"/.../photos/"},  // a folder keeps its last name
        {L"/a_long_file_name.jpg", 70, L"/a_long..."}, // no folder to shorten: cut at the end
        {L"relative_name.txt", 70, L"relativ..."},
        {L"/srv/back\\slash\\name.png", 161, L".../back\\slash\\name.png"}, // a backslash is part of the name
        {L"", 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompactPath(c.path, c.width, Measure7), c.expected) << c.width;
}

using CompactPathWindowTest = UikitTest;

TEST_F(CompactPathWindowTest, AWindowCompactsToItsWidthLessPaddingInItsFont)
{
    const std::wstring path = L"/home/user/pictures/from the phone/IMG_0001.heic";
    EXPECT_EQ(CompactPathToWindow(nullptr, path), path);
    SWindow wide;
    wide.Move(CRect(0, 0, 2000, 20));
    EXPECT_EQ(CompactPathToWindow(&wide, path), path);

    SWindow narrow;
    narrow.Move(CRect(0, 0, 200, 20));
    const std::wstring fitted = CompactPathToWindow(&narrow, path);
    EXPECT_LT(fitted.size(), path.size());
    EXPECT_TRUE(fitted.ends_with(L".../IMG_0001.heic")) << std::string(fitted.begin(), fitted.end());

    // Padding takes room away: the same window with padding keeps less of the folder.
    SWindow padded;
    padded.Move(CRect(0, 0, 200, 20));
    padded.SetAttribute(L"padding", L"30,0,30,0", false);
    const std::wstring tighter = CompactPathToWindow(&padded, path);
    EXPECT_LT(tighter.size(), fitted.size());
    EXPECT_TRUE(tighter.ends_with(L"IMG_0001.heic"));
}
