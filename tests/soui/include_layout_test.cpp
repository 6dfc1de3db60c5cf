// A layout may include another layout's controls with <include src="..."/>;
// the child nodes of a combo or a list box configure it and make no controls.

#include "soui_fixture.h"

#include "soui/controls/combobox.h"
#include "win/debug_output.h"

using namespace SOUI;

// The outer include adds its children to root in document order, and the included layout's
// top-level controls take the place of the include node.
TEST_F(SouiTest, AnIncludeStandsForTheIncludedLayoutsControlsInPlace)
{
    SWindow root;
    root.CreateChildrenFromXml(L"<include><text name=\"before\"/><include src=\"LAYOUT:included_part\"/>"
                               L"<text name=\"after\"/></include>");
    // One before, the two included top-level controls, and one after.
    ASSERT_EQ(root.GetChildrenCount(), 4);
    EXPECT_EQ(root.GetChildren()[0]->GetName(), L"before");
    EXPECT_EQ(root.GetChildren()[1]->GetName(), L"included_first");
    EXPECT_EQ(root.GetChildren()[2]->GetName(), L"included_second");
    EXPECT_EQ(root.GetChildren()[3]->GetName(), L"after");
    EXPECT_NE(root.FindChildByName(L"included_inner"), nullptr) << "with their own children";
}

TEST_F(SouiTest, AMissingOrRecursiveIncludeIsReportedAndStops)
{
    SWindow root;
    win::StartDebugCapture();
    // A missing layout and an include without src each print one debug line and create nothing.
    root.CreateChildrenFromXml(L"<include><include src=\"LAYOUT:no_such_layout\"/><include/></include>");
    EXPECT_EQ(root.GetChildrenCount(), 0);
    EXPECT_EQ(win::StopDebugCapture(), L"soui: the layout \"LAYOUT:no_such_layout\" could not be included\n"
                                       L"soui: the layout \"\" could not be included\n");

    SWindow loop;
    win::StartDebugCapture();
    loop.CreateChildrenFromXml(L"<include><include src=\"LAYOUT:include_self\"/></include>");
    // A layout that includes itself nests until a depth limit, leaving 16 copies instead of
    // recursing forever.
    EXPECT_EQ(loop.GetChildrenCount(), 16) << "one copy per level, up to the limit";
    EXPECT_NE(win::StopDebugCapture().find(L"include_self"), std::wstring::npos);
}

TEST_F(SouiTest, ACombosChildNodesMakeNoControls)
{
    SWindow root;
    win::StartDebugCapture();
    SWindow* combo = root.CreateChildrenFromXml(
        L"<combobase dropDown=\"1\"><liststyle itemHeight=\"20\"/><dropdownStyle padding=\"2\"/>"
        L"<items><item text=\"a\"/><item text=\"b\"/></items></combobase>");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetChildrenCount(), 0);
    // The two item nodes become two entries of the combo rather than child windows.
    EXPECT_EQ(static_cast<SComboBase*>(combo)->GetCount(), 2);
    // No output means none of the child nodes was reported as an unknown control.
    EXPECT_EQ(win::StopDebugCapture(), L"");
}
