// The library's control classes are created by their tags in any case.

#include <memory>

#include "uikit/ctrl_part.h"
#include "uikit_fixture.h"

using namespace SOUI;

using RegistrationTest = UikitTest;

TEST_F(RegistrationTest, TagsCreateTheirClassesInAnyLetterCase)
{
    struct Case {
        const wchar_t* tag;
        const wchar_t* cls;
        const wchar_t* base;
    };
    // GetObjectClass is compared exactly, so the expected class keeps its case (listboxEx,
    // SearchEdit). Tags and BaseTag results are compared without case.
    const Case cases[] = {
        {L"part", L"part", L"captionex"},
        {L"PART", L"part", L"captionex"},
        {L"captionEx", L"captionex", L"caption"},
        {L"mclistviewex", L"mclistviewex", L"div"},
        {L"MCListViewEx", L"mclistviewex", L"div"},
        {L"header2", L"header2", L"header"},
        {L"ctrlHeader", L"ctrlheader", L"header"},
        {L"edit2", L"edit2", L"edit"},
        {L"listboxex", L"listboxEx", L"listbox"},
        {L"comboboxEx", L"comboboxEx", L"combobase"},
        {L"listsearch", L"listsearch", L"listboxEx"},
        {L"searchedit", L"SearchEdit", L"edit2"},
        {L"combosearch", L"combosearch", L"comboboxEx"},
        {L"imgex", L"imgex", L"img"},
        {L"ICONEX", L"iconex", L"icon"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SWindow> w(app->CreateWindowByName(c.tag));
        ASSERT_NE(w, nullptr) << c.tag;
        EXPECT_STREQ(w->GetObjectClass(), c.cls);
        EXPECT_TRUE(w->IsClass(c.base));
        EXPECT_TRUE(w->IsClass(L"window"));
        // BaseTag is looked up with the tag as written, and both sides are lowercased so the check
        // holds for every spelling.
        EXPECT_EQ(ToLower(app->GetFactory().BaseTag(c.tag, ObjectKind::Window)), ToLower(c.base));
    }
    std::unique_ptr<SWindow> part(app->CreateWindowByName(L"part"));
    // A part made from its tag starts in HostDrag mode, and an unknown tag such as "partx" gives
    // nullptr.
    EXPECT_EQ(static_cast<SCtrlPart*>(part.get())->GetMode(), SCaptionEx::HostDrag);
    EXPECT_EQ(app->CreateWindowByName(L"partx"), nullptr);
}
