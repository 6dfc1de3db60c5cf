// Looking a control up by name and class: a miss yields null and says why
// in the debug output.

#include "soui_fixture.h"

#include "soui/controls/listbox.h"
#include "soui/controls/tabctrl.h"
#include "win/debug_output.h"

using namespace SOUI;

TEST_F(SouiTest, TypedLookupFindsByNameAndClassAndReportsAMiss)
{
    SHostWnd host(L"LAYOUT:kit_lists");
    ASSERT_NE(host.Create(), nullptr);
    SWindow* root = host.GetRoot();
    EXPECT_NE(root->FindChildByName2<SListBox>(L"plain"), nullptr);

    win::StartDebugCapture();
    EXPECT_EQ(root->FindChildByName2<STabCtrl>(L"plain"), nullptr) << "the name is there, of another class";
    EXPECT_EQ(root->FindChildByName2<STabCtrl>(L"tab_home", 2), nullptr);
    EXPECT_EQ(
        win::StopDebugCapture(),
        L"FindChildByName2 Failed, no window of class [tabctrl] with name of [plain] was found within [-1] levels\n"
        L"FindChildByName2 Failed, no window of class [tabctrl] with name of [tab_home] was found within [2] levels\n");
}
