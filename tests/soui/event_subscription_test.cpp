// Member-function handlers: subscribing the same one again adds nothing.

#include "soui_fixture.h"

#include "soui/swnd.h"

using namespace SOUI;

namespace {

struct Row {
    int clicks = 0;
    int leaves = 0;
    bool OnClick(EventArgs*) { return ++clicks, true; }
    bool OnLeave(EventArgs*) { return ++leaves, false; }
};

} // namespace

TEST_F(SouiTest, TheSameMemberHandlerOfTheSameObjectIsSubscribedOnce)
{
    SWindow button;
    Row a, b;
    // Bound three times, as a list does on every refresh of a row.
    int first = 0;
    for (int i = 0; i < 3; ++i) {
        const int id = button.SubscribeEvent(EventCmd::EventID, &a, &Row::OnClick);
        first = i == 0 ? id : first;
        EXPECT_EQ(id, first);
        button.SubscribeEvent(EventSwndMouseLeave::EventID, &a, &Row::OnLeave);
    }
    button.SubscribeEvent(EventCmd::EventID, &b, &Row::OnClick);
    button.SubscribeEvent(EventCmd::EventID, &a, &Row::OnLeave); // another function of a
    EventCmd cmd(&button);
    button.FireEvent(cmd);
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(b.clicks, 1) << "another object is another subscriber";
    EXPECT_EQ(a.leaves, 1);
    EXPECT_EQ(cmd.handled, 2);

    // Unsubscribing by the id returned removes it; binding again adds it back once.
    button.GetEventSet()->UnsubscribeEvent(first);
    button.SubscribeEvent(EventCmd::EventID, &a, &Row::OnClick);
    button.SubscribeEvent(EventCmd::EventID, &a, &Row::OnClick);
    EventCmd again(&button);
    button.FireEvent(again);
    EXPECT_EQ(a.clicks, 2);
}
