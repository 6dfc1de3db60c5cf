// Adapters: the observer list, the kit's defaults, and a row filled from
// the template; an adapter also counts rows for the item locators.

#include "soui_fixture.h"

#include "soui/adapter.h"

using namespace SOUI;

namespace {

// Rows is a fixed three-row adapter whose destructor sets the flag it was given, so the test can
// see that the final Release really destroys it. The flag must therefore outlive the adapter.
class Rows : public SMcAdapterBase {
public:
    explicit Rows(bool* gone) : m_gone(gone) {}
    ~Rows() override { *m_gone = true; }
    int getCount() override { return 3; }
    void getView(int position, SItemPanel* panel, pugi::xml_node templ) override
    {
        // Children are created from the template only while the panel is still empty, so filling
        // the same panel again keeps its children and only rewrites the text.
        if (panel->GetChildrenCount() == 0)
            panel->CreateChildren(templ);
        panel->FindChildByName(L"col_0")->SetWindowText(L"row " + std::to_wstring(position));
    }
    // Column n is named "col_n", which matches the name attribute in the template, so
    // FindChildByName in getView finds the first column's text.
    std::wstring GetColumnName(int column) const override { return L"col_" + std::to_wstring(column); }
    using SMcAdapterBase::notifyDataSetChanged;

private:
    bool* m_gone;
};

// Each callback appends "<name> <event>" to a shared log, so a single vector records the order of
// calls across several observers.
struct Observer : TObjRefImpl<ILvDataSetObserver> {
    Observer(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void onChanged() override { log->push_back(name + " changed"); }
    void onInvalidated() override { log->push_back(name + " invalidated"); }
    void OnItemChanged(int position) override { log->push_back(name + " item " + std::to_string(position)); }
    std::vector<std::string>* log;
    std::string name;
};

} // namespace

TEST_F(SouiTest, AdapterTellsItsObserversInOrderAndKeepsTheKitDefaults)
{
    bool gone = false;
    // The adapter starts with the one reference made by new, and the Release at the end is
    // expected to drop it to 0.
    auto* rows = new Rows(&gone);
    std::vector<std::string> log;
    auto a = AdoptRef(new Observer(&log, "a"));
    auto b = AdoptRef(new Observer(&log, "b"));
    rows->registerDataSetObserver(a);
    rows->registerDataSetObserver(b);
    // The expected log has a single "a" entry per notification, so registering the same observer
    // twice must not deliver twice.
    rows->registerDataSetObserver(a); // once is enough
    rows->notifyDataSetChanged();
    rows->notifyDataSetInvalidated();
    rows->notifyItemDataChanged(2);
    rows->unregisterDataSetObserver(a);
    rows->notifyDataSetChanged();
    // Each notification reaches the observers in the order they were registered. After a is
    // unregistered, only "b changed" follows.
    EXPECT_EQ(log, (std::vector<std::string>{"a changed", "b changed", "a invalidated", "b invalidated", "a item 2",
                                             "b item 2", "b changed"}));

    // Seen through the interface, the base class supplies one view type, type 0 for any state, no
    // data, an empty description, visible columns and a refused sort. isEmpty is false because
    // getCount returns 3.
    IMcAdapter* adapter = rows;
    EXPECT_EQ(adapter->getViewTypeCount(), 1);
    EXPECT_EQ(adapter->getItemViewType(1, WndState_Hover | WndState_Check), 0);
    EXPECT_FALSE(adapter->isEmpty());
    EXPECT_EQ(adapter->getItemData(0), 0u);
    EXPECT_EQ(adapter->getItemDesc(0), L"");
    EXPECT_TRUE(adapter->IsColumnVisible(4));
    EXPECT_FALSE(adapter->OnSort(0, nullptr, 5));

    // A row panel filled from the template; its wanted size is the adapter's default answer.
    pugi::xml_document templ;
    // The height 42 in the template's size attribute is the answer expected from
    // getViewDesiredSize below, even though the rectangle offered is 100000 high.
    ASSERT_TRUE(templ.load_string("<template size=\"-1,42\"><text name=\"col_0\" pos=\"0,0,100,-0\"/></template>"));
    SWindow frame;
    SItemPanel panel(&frame, templ.document_element(), nullptr);
    adapter->getView(1, &panel, templ.document_element());
    ASSERT_NE(panel.FindChildByName(L"col_0"), nullptr);
    EXPECT_EQ(panel.FindChildByName(L"col_0")->GetWindowText(), L"row 1");
    EXPECT_EQ(adapter->getViewDesiredSize(1, &panel, CRect(0, 0, 300, 100000)).cy, 42);

    // The locators count rows through the adapter.
    auto locator = AdoptRef(new SListViewItemLocatorFix(SLayoutSize{20.f, SLayoutSize::px}, SLayoutSize{}));
    // With 20 px rows and 3 rows from getCount, the total is 3 × 20 = 60, so the
    // default-constructed second size adds nothing here.
    locator->SetAdapter(adapter);
    EXPECT_EQ(locator->GetTotalHeight(), 60);
    // The adapter is detached before the final Release below, which expects the count to reach 0.
    locator->SetAdapter(nullptr);

    EXPECT_EQ(adapter->Release(), 0);
    EXPECT_TRUE(gone);
}
