// Drags reach a host window's drop target and, through its dispatcher, the
// target registered for the control under the point: enter, over, leave and
// drop follow the pointer from control to control.

#include "soui_fixture.h"

#include <string>
#include <vector>

#include "recording_drop_target.h"
#include "soui/drop_target.h"

using namespace SOUI;

namespace {

// Every test here works on the "droppable" layout, with recording targets on drop_zone and
// list_zone. Both targets append to one shared log, and each entry begins with the target's name,
// such as "drop_zone over".
class DropTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        // The host is placed at 100,50, so client and screen points differ. A mix-up of the two
        // coordinate spaces would then hit the wrong control.
        ASSERT_NE(host.Create(nullptr, 100, 50), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        // Lets the messages queued by showing the window be handled before any target is
        // registered or a drag is delivered.
        backend->Pump();
        zone = Register(L"drop_zone");
        list = Register(L"list_zone");
        // The host's own drop target is the dispatcher. It receives the window-level drag and
        // forwards it to whichever per-control target is registered for the control under the
        // point.
        ASSERT_EQ(RegisterDragDrop(host.m_hWnd, host.GetDropTarget()), S_OK);
    }
    void TearDown() override
    {
        host.DestroyWindow();
        SouiTest::TearDown();
    }
    SWindow* Register(const std::wstring& name)
    {
        // A missing name is reported, but the test goes on. A null control would then fail on the
        // next line.
        SWindow* w = host.FindChildByName(name);
        EXPECT_NE(w, nullptr) << name;
        SAutoRefPtr<RecordingTarget> target = AdoptRef(new RecordingTarget(log, name));
        // Targets are registered with the control's container by SWND, not by pointer.
        EXPECT_TRUE(w->GetContainer()->RegisterDragDrop(w->GetSwnd(), target));
        return w;
    }
    // The screen point at the centre of a control.
    CPoint At(const std::wstring& name)
    {
        // Window rectangles are in host client coordinates, while the Deliver* helpers take screen
        // points, hence the conversion.
        return host.ClientToScreen(host.FindChildByName(name)->GetWindowRect().CenterPoint());
    }
    SAutoRefPtr<SDataObject> Files(const std::string& uriList)
    {
        // The data object carries only the uri-list text, which is what the targets read file
        // paths from.
        SAutoRefPtr<SDataObject> data = AdoptRef(new SDataObject);
        data->SetData(kUriListFormat, uriList);
        return data;
    }

    SHostWnd host{L"LAYOUT:droppable"};
    SWindow* zone = nullptr;
    SWindow* list = nullptr;
    std::vector<std::wstring> log;
};

} // namespace

// The steps run in order on one ongoing drag, so each step starts from the target left by the step
// before. The log is cleared before each step.
TEST_F(DropTest, ADragFollowsThePointerFromTargetToTarget)
{
    SAutoRefPtr<SDataObject> data = Files("file:///tmp/a.heic\r\n");
    struct Step {
        const char* what;
        std::function<DROPEFFECT()> step;
        DROPEFFECT effect;
        std::vector<std::wstring> calls;
        // The target that shows its drag-over (hover) look after the step, if any.
        const wchar_t* lookingOver = nullptr;
    };
    const std::vector<Step> steps = {
        // Over the zone's label: the nearest target above it takes the drag.
        {"enter on a child",
         [&] { return DeliverDragEnter(host.m_hWnd, data, At(L"drop_label")); },
         DROPEFFECT_LINK,
         {L"drop_zone enter 1", L"drop_zone over"},
         L"drop_zone"},
        {"over the same control",
         [&] { return DeliverDragOver(host.m_hWnd, At(L"drop_zone")); },
         DROPEFFECT_LINK,
         {L"drop_zone over"},
         L"drop_zone"},
        {"into the next target",
         [&] { return DeliverDragOver(host.m_hWnd, At(L"list_zone")); },
         DROPEFFECT_LINK,
         {L"drop_zone leave", L"list_zone enter 1", L"list_zone over"},
         L"list_zone"},
        {"over no target",
         [&] { return DeliverDragOver(host.m_hWnd, At(L"plain")); },
         DROPEFFECT_NONE,
         {L"list_zone leave"}},
        {"back, then out of the window",
         [&] {
             // Re-entering drop_zone after the drag left every target gives it a fresh enter, and
             // the leave comes from the window itself.
             DeliverDragOver(host.m_hWnd, At(L"drop_zone"));
             DeliverDragLeave(host.m_hWnd);
             return DROPEFFECT_NONE;
         },
         DROPEFFECT_NONE,
         {L"drop_zone enter 1", L"drop_zone over", L"drop_zone leave"}},
        {"a drop where no target is",
         [&] {
             // Over "plain" nothing is registered, so neither the enter nor the drop reaches any
             // target and the log stays empty.
             DeliverDragEnter(host.m_hWnd, data, At(L"plain"));
             return DeliverDragDrop(host.m_hWnd, data, At(L"plain"));
         },
         DROPEFFECT_NONE,
         {}},
        {"a drop on the list",
         [&] {
             // Entering over drop_zone and dropping over list_zone makes the dispatcher switch
             // targets first: drop_zone leave, then list_zone enter, then the drop itself with no
             // over in between. The drop logs the path taken from the file URI.
             DeliverDragEnter(host.m_hWnd, data, At(L"drop_zone"));
             return DeliverDragDrop(host.m_hWnd, data, At(L"list_zone"));
         },
         DROPEFFECT_LINK,
         {L"drop_zone enter 1", L"drop_zone over", L"drop_zone leave", L"list_zone enter 1",
          L"list_zone drop /tmp/a.heic"}},
    };
    for (const Step& s : steps) {
        log.clear();
        EXPECT_EQ(s.step(), s.effect) << s.what;
        EXPECT_EQ(log, s.calls) << s.what;
        for (SWindow* target : {zone, list}) {
            // Exactly the target named in lookingOver may carry the hover state. Steps with no
            // name expect neither target to be hovered, so a leave must clear the state.
            const bool expected = s.lookingOver != nullptr && target->GetName() == s.lookingOver;
            EXPECT_EQ((target->GetState() & WndState_Hover) != 0, expected)
                << s.what << ": " << std::string(target->GetName().begin(), target->GetName().end());
        }
    }
}

TEST_F(DropTest, OnlyLocalFilesOfTheUriListAreDropped)
{
    struct Case {
        const char* uriList;
        std::wstring expected;
        DROPEFFECT effect;
    };
    const Case cases[] = {
        {"# from the file manager\r\nfile:///home/u/IMG%201.HEIC\r\nhttp://example.com/x.jpg\r\nfile://otherhost/"
         "share/y.png\r\nfile://localhost/home/u/b.jpg\r\n",
         L"drop_zone drop /home/u/IMG 1.HEIC /home/u/b.jpg", DROPEFFECT_LINK},
        {"https://example.com/only.jpg\r\n", L"drop_zone drop nothing", DROPEFFECT_NONE},
        {"", L"drop_zone drop nothing", DROPEFFECT_NONE},
    };
    // InjectDrop is given the client point here, unlike the Deliver* helpers, which take screen
    // points from At.
    const CPoint pt = zone->GetWindowRect().CenterPoint();
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(backend->InjectDrop(host.m_hWnd, c.uriList, pt), c.effect) << c.uriList;
        // Asserted rather than expected, because log.back() on an empty log is undefined.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), c.expected) << c.uriList;
    }
}

TEST_F(DropTest, TargetsGoWithTheirControlsAndTheirWindow)
{
    // A disabled window (under a modal dialog) takes no drag.
    backend->EnableWindow(host.m_hWnd, false);
    // Pumping after each enable change lets the window's new state take effect before the drop is
    // tried.
    backend->Pump();
    EXPECT_EQ(backend->InjectDrop(host.m_hWnd, "file:///a.jpg\r\n", zone->GetWindowRect().CenterPoint()),
              DROPEFFECT_NONE);
    EXPECT_TRUE(log.empty());
    backend->EnableWindow(host.m_hWnd, true);
    backend->Pump();

    // A control destroyed while a drag is over it is left, then forgotten.
    SAutoRefPtr<SDataObject> data = Files("file:///a.jpg\r\n");
    DeliverDragEnter(host.m_hWnd, data, At(L"list_zone"));
    const CPoint listPt = At(L"list_zone");
    // The control is destroyed while it is the current drag target. Its leave must come from this
    // destruction, since no further drag message is sent before the check.
    list->DestroyWindow();
    backend->Pump();
    EXPECT_EQ(log.back(), L"list_zone leave");
    log.clear();
    // At the same point, the destroyed control's target is no longer found, so the drop is refused
    // and nothing is logged.
    EXPECT_EQ(DeliverDragDrop(host.m_hWnd, data, listPt), DROPEFFECT_NONE);
    EXPECT_TRUE(log.empty());

    // The window's registration ends with the window; a drag over it is left.
    const HWND hwnd = host.m_hWnd;
    EXPECT_NE(GetDragDropTarget(hwnd), nullptr);
    DeliverDragEnter(host.m_hWnd, data, At(L"drop_zone"));
    log.clear();
    // Destroying the host ends the drag under way with a leave to drop_zone and removes the
    // window's registration.
    host.DestroyWindow();
    EXPECT_EQ(log, std::vector<std::wstring>{L"drop_zone leave"});
    EXPECT_EQ(GetDragDropTarget(hwnd), nullptr);
    // Once the window is gone, a null registration on its handle is rejected.
    EXPECT_EQ(RegisterDragDrop(hwnd, nullptr), E_INVALIDARG);
}
