// Work that waits for the first frame runs once the X server shows that
// frame, not merely once it is painted.

#include <optional>

#include "xvfb_desktop.h"

using namespace SOUI;
using namespace xvfbtest;

namespace {

using XvfbFirstFrameTest = XvfbTest;

} // namespace

TEST_F(XvfbFirstFrameTest, TheTaskAfterTheFirstFrameSeesTheFrameOnScreen)
{
    // A backend of its own, which has shown no frame yet whatever ran before
    // in this program.
    std::unique_ptr<SGtkBackend> fresh = SGtkBackend::Open();
    ASSERT_NE(fresh, nullptr);
    SetBackend(fresh.get());
    std::optional<Rgb> seen;
    {
        ButtonHost host;
        ASSERT_NE(host.Create(nullptr, 40, 30), nullptr);
        GtkWidget* window = fresh->GetGtkWindow(host.m_hWnd);
        ASSERT_NE(window, nullptr);
        fresh->CallAfterFirstFrame([&] { seen = ScreenPixel(window, 10, 10); });
        win::PumpPendingMessages();
        EXPECT_FALSE(seen) << "nothing is on the screen yet";

        host.ShowWindow(SW_SHOWNORMAL);
        EXPECT_TRUE(PumpUntil([&] { return seen.has_value(); })) << "the task never ran";
        host.DestroyWindow();
    }
    SetBackend(backend);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, (Rgb{0xff, 0x80, 0x00})) << "the layout's accent header, as the X server shows it";
}
