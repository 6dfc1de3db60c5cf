// Item texts: "&x" marks the key letter, drawn underlined; "&&" is an ampersand.
#include "menu_fixture.h"

#include <cstdlib>

using namespace SOUI;

namespace {

TEST(MenuLabel, FindsTheKeyLetterAndTheShownText)
{
    const struct {
        const wchar_t* text;
        const wchar_t* shown;
        int keyPos;
        wchar_t key;
    } cases[] = {
        {L"&File", L"File", 0, L'f'},        {L"Fi&le", L"File", 2, L'l'},
        {L"&&File", L"&File", -1, 0},        {L"Save && &Quit", L"Save & Quit", 7, L'q'},
        {L"&One &Two", L"One Two", 0, L'o'}, {L"Trailing&", L"Trailing&", -1, 0},
        {L"打开(&O)", L"打开(O)", 3, L'o'},  {L"", L"", -1, 0},
    };
    for (const auto& c : cases) {
        const SMenuLabel label = ParseMenuLabel(c.text);
        EXPECT_EQ(label.shown, c.shown) << S_W2U8(c.text);
        EXPECT_EQ(label.keyPos, c.keyPos) << S_W2U8(c.text);
        EXPECT_EQ(label.key, c.key) << S_W2U8(c.text);
        wchar_t key = 1;
        EXPECT_EQ(StripMnemonic(c.text, &key), c.shown) << S_W2U8(c.text);
        EXPECT_EQ(key, c.key) << S_W2U8(c.text);
    }
}

// Where two items' ink differs clearly (a line may be grey where it covers
// two pixel rows), relative to the items' top left corners; count 0 when nowhere.
struct InkDiff {
    int count = 0, top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
};

InkDiff DiffInk(SBitmap* frame, const CRect& a, const CRect& b)
{
    const auto red = [frame](int x, int y) { return static_cast<int>(frame->GetPixel(x, y) & 0xFF); };
    InkDiff d;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (std::abs(red(a.left + x, a.top + y) - red(b.left + x, b.top + y)) > 0x40) {
                ++d.count;
                d.top = std::min(d.top, y);
                d.bottom = std::max(d.bottom, y);
                d.left = std::min(d.left, x);
                d.right = std::max(d.right, x);
            }
    return d;
}

TEST_F(MenuTest, KeyLettersAreUnderlined)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<menuRoot class="cls_menu" itemHeight="30">
        <menuItem id="1">&amp;Wide</menuItem>
        <menuItem id="2">Wide</menuItem>
        <menuItem id="3">Wi&amp;de</menuItem>
        <menuItem id="4">&amp;&amp;Wide</menuItem>
        <menuItem id="5">&amp;&amp;&amp;Wide</menuItem>
      </menuRoot>)"));
    ASSERT_TRUE(menu.LoadMenu(doc.document_element()));
    InkDiff first, third, literal;
    int height = 0;
    Track(0, CPoint(10, 10), [&](HWND m) {
        SBitmap* frame = FrameOf(*backend, m);
        const auto item = [m](int i) { return PanelOf(m)->ItemRect(i); };
        height = item(0).Height();
        first = DiffInk(frame, item(0), item(1));
        third = DiffInk(frame, item(2), item(1));
        literal = DiffInk(frame, item(4), item(3));
    });
    // The key letter's line is all that "&Wide" adds to "Wide".
    ASSERT_GT(first.count, 0) << "the first letter is underlined";
    EXPECT_LE(first.bottom - first.top, 1) << "a thin line";
    EXPECT_GT(first.top, height / 2) << "under the text";
    ASSERT_GT(third.count, 0) << "the third letter is underlined";
    EXPECT_GT(third.left, first.right) << "each line is under its own letter only";
    // "&&" shows an ampersand, unmarked: "&&&Wide" differs from "&&Wide"
    // only by the line under its W, right of the ampersand.
    ASSERT_GT(literal.count, 0);
    EXPECT_LE(literal.bottom - literal.top, 1);
    EXPECT_GT(literal.left, first.left + 3) << "nothing under the ampersand";
    EXPECT_NEAR(literal.right - literal.left, first.right - first.left, 2) << "a line as long as under W alone";
}

} // namespace
