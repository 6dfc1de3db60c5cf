// Each control's attributes answer the attribute protocol: S_OK when the
// change shows, S_FALSE when it does not, E_INVALIDARG for a value it cannot
// read and E_FAIL for a name no class of its chain knows. Names compare
// without regard to case, and a control hands what it does not know to its
// base (and to its layout).

#include <memory>
#include <string>

#include "soui_fixture.h"

#include "soui/controls/basic_controls.h"
#include "soui/controls/combobox.h"
#include "soui/controls/edit.h"
#include "soui/controls/image_controls.h"
#include "soui/controls/listbox.h"
#include "soui/controls/slider.h"
#include "soui/controls/tabctrl.h"
#include "soui/scroll_view.h"
#include "soui/skin.h"

using namespace SOUI;

namespace {

using AttrTableTest = SouiTest;

// Each AttrCase is one row of a table: the tag that makes the control or skin, the attribute name
// and value, and the HRESULT that SetAttribute must return.
struct AttrCase {
    const wchar_t* tag;
    const wchar_t* name;
    const wchar_t* value;
    HRESULT want;
};

// Narrow truncates each wide character to a char, which is enough to show the ASCII tags and
// values of these tables in failure messages.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Scrollview is built directly, and every other tag goes through the application's factory. An
// unknown tag gives a null pointer, which the caller's ASSERT_NE reports with the tag.
std::unique_ptr<SWindow> Make(const SApplication& app, const std::wstring& tag)
{
    if (tag == L"scrollview")
        return std::make_unique<SScrollView>();
    return std::unique_ptr<SWindow>(app.CreateWindowByName(tag));
}

} // namespace

TEST_F(AttrTableTest, EveryControlAnswersItsOwnAttributesAndHandsTheRestToItsBase)
{
    // The rows show the rules in use. Names such as name, group and href return S_FALSE because
    // nothing visible changes. Values are checked strictly: filter takes "high" but not "HIGH",
    // tile takes 2 but not 3, maxBuf rejects -1 and page rejects 0. A skin name the application
    // cannot resolve, such as no_such_skin, gives E_INVALIDARG. A plain div has the absolute
    // layout, which knows neither gravity nor interval, so both give E_FAIL.
    const AttrCase cases[] = {
        // Inherited from the window by every control; unknown names fail.
        {L"button", L"name", L"b", S_FALSE},
        {L"button", L"NoSuchAttr", L"1", E_FAIL},
        {L"text", L"colorText", L"#112233", S_OK},
        {L"check", L"checked", L"1", S_OK},
        {L"check", L"BOXSKIN", L"skin_states", S_OK},
        {L"check", L"boxSkin", L"no_such_skin", E_INVALIDARG},
        {L"check", L"href", L"x", E_FAIL},
        {L"radio", L"group", L"g1", S_FALSE},
        {L"radio", L"checked", L"1", S_OK},
        {L"radio", L"boxSkin", L"skin_states", S_OK},
        {L"link", L"href", L"https://example.org/", S_FALSE},
        {L"link", L"text", L"more", S_OK},
        {L"progress", L"min", L"10", S_OK},
        {L"progress", L"max", L"x", E_INVALIDARG},
        {L"progress", L"Value", L"40", S_OK},
        {L"progress", L"vertical", L"1", S_OK},
        {L"progress", L"showPercent", L"1", S_OK},
        {L"progress", L"posSkin", L"skin_btn", S_OK},
        {L"progress", L"colorPos", L"#ff0000", S_OK},
        {L"progress", L"colorPos", L"red-ish", E_INVALIDARG},
        {L"sliderbar", L"thumbSkin", L"skin_btn", S_OK},
        {L"sliderbar", L"page", L"5", S_FALSE},
        {L"sliderbar", L"page", L"0", E_INVALIDARG},
        {L"sliderbar", L"value", L"30", S_OK},
        {L"icon", L"src", L"", S_FALSE},
        {L"icon", L"src", L"PNG:missing", E_INVALIDARG},
        {L"img", L"iconIndex", L"2", S_FALSE},
        {L"img", L"tile", L"2", S_OK},
        {L"img", L"tile", L"3", E_INVALIDARG},
        {L"img", L"keepAspect", L"1", S_OK},
        {L"img", L"filter", L"high", S_OK},
        {L"img", L"filter", L"HIGH", E_INVALIDARG},
        {L"gifplayer", L"skin", L"skin_btn", E_INVALIDARG},
        {L"gifplayer", L"repeat", L"1", S_FALSE},
        {L"edit", L"text", L"abc", S_OK},
        {L"edit", L"cueText", L"type here", S_OK},
        {L"edit", L"cueColor", L"#808080", S_OK},
        {L"edit", L"colorCue", L"nope", E_INVALIDARG},
        {L"edit", L"maxBuf", L"2", S_OK},
        {L"edit", L"maxBuf", L"-1", E_INVALIDARG},
        {L"edit", L"number", L"1", S_FALSE},
        {L"edit", L"readOnly", L"1", S_OK},
        {L"edit", L"transparent", L"1", S_OK},
        {L"edit", L"autoSel", L"1", S_FALSE},
        {L"edit", L"notifyChange", L"1", S_FALSE},
        {L"edit", L"imeDisable", L"1", S_FALSE},
        {L"edit", L"colorBkgnd", L"#ffffff", S_OK},
        {L"listbox", L"itemHeight", L"30", S_OK},
        {L"listbox", L"itemHeight", L"-3", E_INVALIDARG},
        {L"listbox", L"text-x", L"4", S_OK},
        {L"listbox", L"text-y", L"4", S_OK},
        {L"listbox", L"icon-x", L"4", S_OK},
        {L"listbox", L"icon-y", L"4", S_OK},
        {L"listbox", L"hotTrack", L"1", S_FALSE},
        {L"listbox", L"colorItemBkgnd", L"#ffffff", S_OK},
        {L"listbox", L"colorItemHotBkgnd", L"#eeeeee", S_OK},
        {L"listbox", L"colorItemSelBkgnd", L"#dddddd", S_OK},
        {L"listbox", L"colorItemBkgnd2", L"#cccccc", S_OK},
        {L"listbox", L"colorSelText", L"#000000", S_OK},
        {L"listbox", L"itemSkin", L"skin_btn", S_OK},
        {L"listbox", L"iconSkin", L"skin_states", S_OK},
        {L"listbox", L"icoSkin", L"skin_states", S_OK},
        {L"listbox", L"icoSkin", L"no_such_skin", E_INVALIDARG},
        {L"listbox", L"curSel", L"-1", S_OK},
        {L"listbox", L"curSel", L"first", E_INVALIDARG},
        {L"listbox", L"viewSize", L"100,200", S_OK},
        {L"listbox", L"sbWid", L"10", S_OK},
        {L"combobase", L"dropDown", L"0", S_OK},
        {L"combobase", L"dropDown", L"1", S_OK},
        {L"combobase", L"dropHeight", L"-1", S_FALSE},
        {L"combobase", L"dropHeight", L"120", S_FALSE},
        {L"combobase", L"dropHeight", L"tall", E_INVALIDARG},
        {L"combobase", L"animateTime", L"100", S_FALSE},
        {L"combobase", L"autoFitDropBtn", L"0", S_OK},
        {L"combobase", L"btnSkin", L"skin_btn", S_OK},
        {L"combobase", L"curSel", L"2", S_OK},
        {L"combobase", L"curSel", L"x", E_INVALIDARG},
        {L"header", L"itemSkin", L"skin_btn", S_OK},
        {L"header", L"sortSkin", L"skin_states", S_OK},
        {L"header", L"fixWidth", L"1", S_FALSE},
        {L"header", L"itemSwapEnable", L"1", S_FALSE},
        {L"header", L"sortHeader", L"1", S_FALSE},
        {L"page", L"title", L"General", S_FALSE},
        {L"tabctrl", L"curSel", L"1", S_OK},
        {L"tabctrl", L"tabHeight", L"30", S_OK},
        {L"tabctrl", L"tabWidth", L"-2", E_INVALIDARG},
        {L"tabctrl", L"tabSkin", L"skin_btn", S_OK},
        {L"tabctrl", L"colorTabSel", L"#00ff00", S_OK},
        {L"scrollview", L"viewSize", L"100,200", S_OK},
        {L"scrollview", L"viewSize", L"100", E_INVALIDARG},
        // The container's layout takes its own attributes; the absolute layout has none.
        {L"div", L"gravity", L"center", E_FAIL},
        {L"div", L"interval", L"4", E_FAIL},
    };
    for (const AttrCase& c : cases) {
        // Each row has only one expected result, so every attribute must answer the same way while
        // loading as at run time.
        for (const bool loading : {true, false}) {
            // A fresh control is made for each attempt, so no earlier attribute affects the next
            // one.
            std::unique_ptr<SWindow> w = Make(*app, c.tag);
            ASSERT_NE(w, nullptr) << Narrow(c.tag);
            EXPECT_EQ(w->SetAttribute(c.name, c.value, loading), c.want)
                << "<" << Narrow(c.tag) << " " << Narrow(c.name) << "=\"" << Narrow(c.value) << "\">"
                << (loading ? " while loading" : " at run time");
        }
    }
}

TEST_F(AttrTableTest, ALinearLayoutTakesGravityAndIntervalFromItsContainer)
{
    const AttrCase cases[] = {
        {L"vbox", L"gravity", L"center", S_OK},           {L"hbox", L"Gravity", L"right", S_OK},
        {L"vbox", L"gravity", L"sideways", E_INVALIDARG}, {L"vbox", L"interval", L"6", S_OK},
        {L"hbox", L"INTERVAL", L"wide", E_INVALIDARG},    {L"vbox", L"spacing", L"6", E_FAIL},
    };
    for (const AttrCase& c : cases) {
        std::unique_ptr<SWindow> w = Make(*app, L"div");
        // The layout is switched to vbox or hbox first; only then do gravity and interval find a
        // taker, whereas on a plain div they fail with E_FAIL.
        ASSERT_EQ(w->SetAttribute(L"layout", c.tag, true), S_OK);
        EXPECT_EQ(w->SetAttribute(c.name, c.value, true), c.want) << Narrow(c.tag) << " " << Narrow(c.name);
    }
}

TEST_F(AttrTableTest, AttributesReachTheControlsState)
{
    std::unique_ptr<SWindow> w = Make(*app, L"progress");
    auto& progress = static_cast<SProgress&>(*w);
    // The max is set to 50 and then the min to 60, which raises the max to 60. Later, after the
    // min returns to 0, a value of 75 is clamped to that max of 60.
    progress.SetAttribute(L"max", L"50", true);
    progress.SetAttribute(L"min", L"60", true);
    EXPECT_EQ(progress.GetMin(), 60);
    EXPECT_EQ(progress.GetMax(), 60) << "a minimum above the maximum raises it";
    progress.SetAttribute(L"min", L"0", true);
    progress.SetAttribute(L"value", L"75", true);
    EXPECT_EQ(progress.GetValue(), 60) << "the value stays in the range";

    w = Make(*app, L"link");
    // The name is given in upper case yet still reaches the link's href, showing that names are
    // matched without regard to case.
    w->SetAttribute(L"HREF", L"https://example.org/", true);
    EXPECT_EQ(static_cast<SLink&>(*w).GetHref(), L"https://example.org/");

    w = Make(*app, L"edit");
    auto& edit = static_cast<SEdit&>(*w);
    edit.SetAttribute(L"text", L"abcdef", true);
    // The text "abcdef" is already set when maxBuf becomes 3, so the stored text is cut to its
    // first three characters.
    edit.SetAttribute(L"maxBuf", L"3", true);
    EXPECT_EQ(edit.GetText(), L"abc") << "a lower limit cuts the text";

    w = Make(*app, L"combobase");
    auto& combo = static_cast<SComboBase&>(*w);
    // Switching dropDown adds or removes the edit child: dropDown 0 gives 1 child and dropDown 1
    // gives 0.
    combo.SetAttribute(L"dropDown", L"0", true);
    EXPECT_EQ(combo.GetChildrenCount(), 1) << "an editable combo box has its edit";
    combo.SetAttribute(L"dropDown", L"1", true);
    EXPECT_EQ(combo.GetChildrenCount(), 0) << "a list-only one has none";

    std::unique_ptr<SWindow> parent = Make(*app, L"div");
    auto* first = static_cast<SRadioBox*>(app->CreateWindowByName(L"radio"));
    auto* second = static_cast<SRadioBox*>(app->CreateWindowByName(L"radio"));
    parent->InsertChild(first);
    parent->InsertChild(second);
    // Both radios sit under the same parent and no group is set. Checking the second one at run
    // time unchecks the first.
    first->SetAttribute(L"checked", L"1", false);
    second->SetAttribute(L"checked", L"1", false);
    EXPECT_FALSE(first->IsChecked()) << "checking a radio at run time unchecks its group";
    // Passing loading=true checks the first radio without touching the second, so both remain
    // checked.
    first->SetAttribute(L"checked", L"1", true);
    EXPECT_TRUE(first->IsChecked() && second->IsChecked()) << "while loading, each radio keeps what its markup says";
}

TEST_F(AttrTableTest, EverySkinAnswersItsOwnAttributesAndHandsTheRestToItsBase)
{
    // Alpha must fit 0–255, so 256 fails, and a scale of 0 fails. A frame's margin takes one, two
    // or four numbers but not three. Color-rect and image-list skins do not know margin, and a gif
    // skin rejects an image it cannot load as well as a missing one.
    const AttrCase cases[] = {
        {L"colorrect", L"name", L"s", S_FALSE},
        {L"colorrect", L"Alpha", L"128", S_OK},
        {L"colorrect", L"alpha", L"256", E_INVALIDARG},
        {L"colorrect", L"scale", L"150", S_OK},
        {L"colorrect", L"SCALE", L"0", E_INVALIDARG},
        {L"colorrect", L"normal", L"#ff0000", S_OK},
        {L"colorrect", L"margin", L"1", E_FAIL},
        {L"imglist", L"src", L"PNG:states", S_OK},
        {L"imglist", L"margin", L"1", E_FAIL},
        {L"imgframe", L"Margin", L"3", S_OK},
        {L"imgframe", L"margin", L"3,4", S_OK},
        {L"imgframe", L"margin", L"1,2,3,4", S_OK},
        {L"imgframe", L"margin", L"1,2,3", E_INVALIDARG},
        {L"imgframe", L"states", L"2", S_OK},
        {L"scrollbar", L"thumbColor", L"#ff0000", S_OK},
        {L"scrollbar", L"railColor", L"none", E_INVALIDARG},
        {L"scrollbar", L"margin", L"2", S_OK},
        {L"scrollbar", L"alpha", L"10", S_OK},
        {L"gif", L"src", L"GIF:anim", S_OK},
        {L"gif", L"src", L"GIF:broken", E_INVALIDARG},
        {L"gif", L"SRC", L"GIF:missing", E_INVALIDARG},
        {L"gif", L"name", L"spinner", S_FALSE},
        {L"gif", L"thumbColor", L"#ff0000", E_FAIL},
    };
    for (const AttrCase& c : cases) {
        // The new skin's initial reference is adopted, so it is released at the end of each
        // iteration.
        SAutoRefPtr<ISkinObj> skin = AdoptRef(app->GetFactory().CreateSkinByTag(c.tag));
        ASSERT_TRUE(skin) << Narrow(c.tag);
        // Skins are checked only in the loading case.
        EXPECT_EQ(skin->SetAttribute(c.name, c.value, true), c.want)
            << "<" << Narrow(c.tag) << " " << Narrow(c.name) << "=\"" << Narrow(c.value) << "\">";
    }
}
