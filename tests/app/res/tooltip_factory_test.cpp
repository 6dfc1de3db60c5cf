// ToolTipFactory: no tooltip for the tooltip window's own template, a tooltip
// manager for any other host; only its own managers are deleted.
#include "res/tooltip_factory.h"

#include "res_fixture.h"
#include "soui/host_wnd.h"
#include "uikit/mgr_tooltip.h"

namespace {

class TooltipFactoryTest : public ResTest {
protected:
    // A host window with the given title.
    std::unique_ptr<SOUI::SHostWnd> Host(const std::string& title)
    {
        memory->Set(L"LAYOUT", L"probe", "<SOUI title=\"" + title + "\" width=\"120\" height=\"40\"><root/></SOUI>");
        auto host = std::make_unique<SOUI::SHostWnd>(L"LAYOUT:probe");
        host->Create(nullptr, 0, 0, 0, 0);
        return host;
    }
};

// Tells when it is deleted.
class WatchedTooltip : public SOUI::SMgrTooltip {
public:
    explicit WatchedTooltip(bool& gone) : m_gone(gone) {}
    ~WatchedTooltip() override { m_gone = true; }

private:
    bool& m_gone;
};

// Not a tooltip manager: the factory must leave it alone.
class OtherTooltip : public SOUI::IToolTip {
public:
    bool PreTranslateMessage(MSG*) override { return false; }
    void UpdateTip(const SOUI::TIPID&, const SOUI::CRect&, const std::wstring&, int) override {}
    void ClearTip() override {}
    void RelayEvent(const MSG*) override {}
};

TEST_F(TooltipFactoryTest, TemplateHostGetsNone)
{
    ToolTipFactory factory;
    auto host = Host("template_stooltipcmn");
    ASSERT_NE(host->m_hWnd, nullptr);
    EXPECT_EQ(factory.CreateToolTip(host->m_hWnd), nullptr);
}

TEST_F(TooltipFactoryTest, OtherHostsGetANewManager)
{
    ToolTipFactory factory;
    for (const char* title : {"main", "template_stooltipcmn2", "Template_stooltipcmn", ""}) {
        auto host = Host(title);
        SOUI::IToolTip* tip = factory.CreateToolTip(host->m_hWnd);
        ASSERT_NE(tip, nullptr) << title;
        EXPECT_NE(dynamic_cast<SOUI::SMgrTooltip*>(tip), nullptr);
        SOUI::IToolTip* second = factory.CreateToolTip(host->m_hWnd);
        EXPECT_NE(second, tip) << "each call makes its own";
        factory.DestroyToolTip(tip);
        factory.DestroyToolTip(second);
    }
}

TEST_F(TooltipFactoryTest, DestroysOnlyItsManagers)
{
    ToolTipFactory factory;
    bool gone = false;
    factory.DestroyToolTip(new WatchedTooltip(gone));
    EXPECT_TRUE(gone);
    OtherTooltip other;
    factory.DestroyToolTip(&other); // on the stack: deleting it would crash
    factory.DestroyToolTip(nullptr);
}

} // namespace
