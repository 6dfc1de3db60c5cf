// The icon control's second source: loaded at its design size times the
// scale, and again at each scale change.

#include <memory>

#include "uikit/ctrl_icon_ex.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

using IconExTest = UikitTest;

std::unique_ptr<SCtrlIConEx> NewIcon(SApplication& app, int scale)
{
    std::unique_ptr<SCtrlIConEx> icon(static_cast<SCtrlIConEx*>(app.CreateWindowByName(L"iconex")));
    icon->SetScale(scale);
    return icon;
}

CSize IconSize(const SIconWnd& icon) { return icon.GetIcon() ? icon.GetIcon()->Size() : CSize(); }

} // namespace

TEST_F(IconExTest, TheSecondSourceLoadsAtItsDesignSizeTimesTheScaleRoundedHalfUp)
{
    struct Case {
        const wchar_t* src2;
        int scale;
        int edge;
    };
    const Case cases[] = {
        {L"ICON_LOGO:29", 150, 44},                              // 43.5 rounds up
        {L"ICON_LOGO:29", 125, 36},                              // 36.25 rounds down
        {L"ICON_LOGO:24", 100, 24},  {L"ICON_LOGO:30", 175, 53}, // 52.5
        {L"ICON_LOGO:16x", 200, 32},                             // only the leading digits count
    };
    for (const Case& c : cases) {
        auto icon = NewIcon(*app, c.scale);
        EXPECT_EQ(icon->SetAttribute(L"SRC2", c.src2, false), S_FALSE);
        EXPECT_EQ(IconSize(*icon), CSize(c.edge, c.edge)) << c.src2 << " at " << c.scale;
        EXPECT_EQ(icon->GetSrc2(), L"ICON_LOGO");
    }
}

TEST_F(IconExTest, AScaleChangeReloadsTheSecondSourceAtTheNewScale)
{
    auto icon = NewIcon(*app, 100);
    icon->SetAttribute(L"src2", L"ICON_LOGO:24", false);
    ASSERT_EQ(IconSize(*icon), CSize(24, 24));
    icon->SetScale(200);
    EXPECT_EQ(IconSize(*icon), CSize(48, 48));
    icon->SetScale(125);
    EXPECT_EQ(IconSize(*icon), CSize(30, 30));
    icon->SetScale(100);
    EXPECT_EQ(IconSize(*icon), CSize(24, 24));
}

// Without a size the icon comes at its default size (32) and its design size
// is measured from the control. Rounding that half up (not halving it) keeps
// the icon at the same size when the scale changes: 64 px at 200 %, not 32.
TEST_F(IconExTest, WithoutASizeTheMeasuredSizeIsKeptAcrossScaleChanges)
{
    for (const wchar_t* src2 : {L"ICON_LOGO", L"ICON_LOGO:24:1"}) {
        auto icon = NewIcon(*app, 100);
        icon->SetAttribute(L"src2", src2, false);
        ASSERT_EQ(IconSize(*icon), CSize(32, 32)) << src2;
        EXPECT_EQ(icon->GetDesignSize(), 32) << src2;
        icon->SetScale(200);
        EXPECT_EQ(IconSize(*icon), CSize(64, 64)) << src2;
        icon->SetScale(100);
        EXPECT_EQ(IconSize(*icon), CSize(32, 32)) << src2;
    }
    // A fixed width is what the control measures.
    auto fixed = NewIcon(*app, 100);
    fixed->SetAttribute(L"width", L"20", false);
    fixed->SetAttribute(L"src2", L"ICON_LOGO", false);
    EXPECT_EQ(fixed->GetDesignSize(), 20);
    fixed->SetScale(150);
    EXPECT_EQ(IconSize(*fixed), CSize(30, 30));
}

TEST_F(IconExTest, AMissingResourceLeavesNoIcon)
{
    auto icon = NewIcon(*app, 100);
    icon->SetAttribute(L"src2", L"ICON_LOGO:24", false);
    ASSERT_TRUE(icon->GetIcon());
    icon->SetAttribute(L"src2", L"ICON_NOPE:24", false);
    EXPECT_FALSE(icon->GetIcon()) << "the old icon is gone as well";
    icon->SetScale(200);
    EXPECT_FALSE(icon->GetIcon());
}

TEST_F(IconExTest, LoadSrc2IconLeavesTheCurrentIconAlone)
{
    auto icon = NewIcon(*app, 150);
    icon->SetAttribute(L"src2", L"ICON_LOGO:24", false);
    SBitmap* current = icon->GetIcon();
    SAutoRefPtr<SBitmap> other = AdoptRef(icon->LoadSrc2Icon(L"ICON_LOGO:40"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Size(), CSize(60, 60));
    EXPECT_EQ(icon->GetIcon(), current);
    EXPECT_EQ(icon->GetDesignSize(), 40) << "the design size is the new one";
}
