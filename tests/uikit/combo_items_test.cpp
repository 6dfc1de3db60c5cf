// Deleting combo box items by their text.

#include "soui/host_wnd.h"
#include "uikit/combo_items.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

std::wstring Items(SComboBase& combo)
{
    std::wstring all;
    for (int i = 0; i < combo.GetCount(); ++i)
        all += (i > 0 ? L"," : L"") + combo.GetLBText(i);
    return all;
}

} // namespace

using ComboItemsTest = UikitTest;

TEST_F(ComboItemsTest, DeletesOnlyTheFirstItemWithExactlyThatText)
{
    SHostWnd host(L"LAYOUT:helpers");
    ASSERT_NE(host.Create(), nullptr);
    auto* combo = host.FindChildByName2<SComboBase>(L"formats");
    ASSERT_NE(combo, nullptr);
    struct Step {
        const wchar_t* text;
        int result;
        const wchar_t* left;
        int curSel; // the selection follows the item it was on
    } const steps[] = {
        {L"JPG", 1, L"PNG,JPG,BMP", 1}, // the first of two equal items only
        {L"jpg", 0, L"PNG,JPG,BMP", 1}, // exact text: case counts
        {L"JP", 0, L"PNG,JPG,BMP", 1},  {L"", 0, L"PNG,JPG,BMP", 1},
        {L"JPG", 1, L"PNG,BMP", -1}, // the selected item went
        {L"JPG", 0, L"PNG,BMP", -1},    {L"BMP", 1, L"PNG", -1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(DeleteItemByText(combo, s.text), s.result)
            << "deleting " << std::string(s.text, s.text + wcslen(s.text));
        EXPECT_EQ(Items(*combo), s.left);
        EXPECT_EQ(combo->GetCurSel(), s.curSel);
    }
    EXPECT_EQ(DeleteItemByText(nullptr, L"PNG"), 0);
    host.DestroyWindow();
}
