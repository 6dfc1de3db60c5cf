// The message box before any toolkit: recorded in tests, on standard error
// without a display, and a window of its own on an X display, which the
// user answers with a key, the button or the window manager's close while
// the thread's windows keep getting their messages.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <stdlib.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "env_override.h"
#include "must_run.h"
#include "test_window.h"
#include "wait.h"
#include "win/message_box.h"
#include "win/process.h"
#include "win/winapi.h"
#include "wm_close.h"
#include "xvfb_server.h"

namespace {

// Shared text and caption; the display test also finds the box by this caption.
constexpr const wchar_t* kText = L"无法加载DLL,catchhelper.dll";
constexpr const wchar_t* kTitle = L"提示";

} // namespace

// While recording is on, each box returns IDOK without being shown, and the stop hands back the
// boxes in the order they were called.
TEST(MessageBox, TestsRecordTheBoxesInsteadOfShowingThem)
{
    win::StartMessageBoxRecording();
    EXPECT_EQ(MessageBoxW(nullptr, kText, kTitle, MB_SYSTEMMODAL), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, L"can't load vip", L"Tip", MB_SYSTEMMODAL | MB_ICONERROR), IDOK);
    const std::vector<win::MessageBoxRecord> boxes = win::StopMessageBoxRecording();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, kText);
    EXPECT_EQ(boxes[0].caption, kTitle);
    EXPECT_EQ(boxes[0].type, MB_SYSTEMMODAL);
    EXPECT_EQ(boxes[1].text, L"can't load vip");
    EXPECT_EQ(boxes[1].type, MB_SYSTEMMODAL | MB_ICONERROR);
    EXPECT_TRUE(win::StopMessageBoxRecording().empty()) << "recording ends with the stop";
}

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardError)
{
    // An empty DISPLAY counts as no display; the line written is the caption, a colon and a space,
    // then the text.
    EnvOverride noDisplay("DISPLAY", "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, kText, kTitle, MB_SYSTEMMODAL), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "提示: 无法加载DLL,catchhelper.dll\n");
}

TEST(ExitProcessDeathTest, EndsAtOnceWithTheCode)
{
    // An exit code of -1 arrives as 255, because a process's exit status keeps only its low eight
    // bits.
    EXPECT_EXIT(ExitProcess(3), testing::ExitedWithCode(3), "");
    EXPECT_EXIT(ExitProcess(static_cast<UINT>(-1)), testing::ExitedWithCode(255), "");
    // The process still ends with code 0 after writing to standard output; that output is not
    // checked.
    EXPECT_EXIT(
        {
            std::fputs("said before the end", stdout);
            ExitProcess(0);
        },
        testing::ExitedWithCode(0), "");
}

namespace {

// The top-level window titled `title` on the display, 0 when there is none.
Window FindTopLevel(Display* dpy, const std::string& title)
{
    // Only the direct children of the root are searched, and the first whose WM_NAME, decoded as
    // UTF-8, equals the title wins. If XQueryTree fails, the result is 0.
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XTextProperty name{};
        if (XGetWMName(dpy, children[i], &name) && name.value != nullptr) {
            char** list = nullptr;
            int n = 0;
            // Any result of Success or higher is accepted, since a positive result counts
            // characters that could not be converted; only the first string of the list is
            // compared.
            if (Xutf8TextPropertyToTextList(dpy, &name, &list, &n) >= Success && n > 0 && title == list[0])
                found = children[i];
            if (list != nullptr)
                XFreeStringList(list);
            XFree(name.value);
        }
    }
    XFree(children);
    return found;
}

bool IsMapped(Display* dpy, Window w)
{
    XWindowAttributes a{};
    // IsViewable needs the window and all of its ancestors to be mapped.
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

// Writes the window as the X server shows it.
void WritePng(Display* dpy, Window w, const std::string& path)
{
    // The pixel values are copied unchanged into an RGB24 surface, which matches the 24-bit screen
    // the Xvfb server is started with.
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, w, &a);
    XImage* image =
        XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
    auto* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y));
    cairo_surface_mark_dirty(png);
    EXPECT_EQ(cairo_surface_write_to_png(png, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(png);
    XDestroyImage(image);
}

// One way the user can dismiss the box, named for the trace.
struct Answer {
    const char* name;
    std::function<void(Display*, Window)> answer;
};

} // namespace

TEST(MessageBox, OnADisplayTheBoxIsAWindowTheUserAnswers)
{
    // A private Xvfb screen of 800x600 at 24 bits, started within the shared wait bound.
    XvfbServer server("800x600x24", testsupport::kWaitBound);
    if (server.Display().empty())
        SKIP_OR_FAIL_IN_CI("Xvfb could not start; the message box test needs it");
    EnvOverride display("DISPLAY", server.Display());
    Display* dpy = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(dpy, nullptr);

    const Answer answers[] = {
        {"Return",
         [](Display* d, Window w) {
             // A key goes to the focused window, so Return is faked only once the box holds the
             // input focus.
             ASSERT_TRUE(testsupport::WaitFor([&] {
                 Window focus = 0;
                 int revert = 0;
                 XGetInputFocus(d, &focus, &revert);
                 return focus == w;
             }));
             XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Return), True, 0);
             XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Return), False, 0);
         }},
        {"the OK button",
         [](Display* d, Window w) {
             // The button sits in the bottom right corner, 24 pixels in.
             XWindowAttributes a{};
             XGetWindowAttributes(d, w, &a);
             // A screen of -1 means the current screen. The point lies 68 pixels in from the right
             // edge and 40 up from the bottom, in root coordinates, because the box was found
             // among the root's children.
             XTestFakeMotionEvent(d, -1, a.x + a.width - 24 - 44, a.y + a.height - 24 - 16, 0);
             XTestFakeButtonEvent(d, 1, True, 0);
             XTestFakeButtonEvent(d, 1, False, 0);
         }},
        {"the window manager's close",
         [&](Display*, Window w) { ASSERT_TRUE(SendWindowManagerClose(server.Display(), w)); }},
    };
    // Only the first box is written as an image.
    bool shot = false;
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        // The box's thread has a window of its own, which another thread
        // sends to while the box is up: the box serves it.
        std::promise<HWND> created;
        // The box runs on its own thread, which first makes a window whose handler answers WM_USER
        // with 42 and hands that window out through created.
        std::future<int> result = std::async(std::launch::async, [&] {
            wintest::Handler handler = [&](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
                if (msg == WM_USER)
                    return 42;
                return DefWindowProcW(hwnd, msg, w, l);
            };
            HWND hwnd = wintest::MakeWindow(&handler);
            created.set_value(hwnd);
            const int r = MessageBoxW(nullptr, kText, kTitle, MB_SYSTEMMODAL);
            DestroyWindow(hwnd);
            return r;
        });
        // The test waits for the window to exist before it looks for the box.
        const HWND owner = created.get_future().get();
        Window box = 0;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            box = FindTopLevel(dpy, "提示");
            return box != 0 && IsMapped(dpy, box);
        })) << "the box did not appear";
        // The box's thread is inside MessageBoxW, so this send returns 42 only if the box's loop
        // serves messages sent to that thread's windows.
        EXPECT_EQ(SendMessageW(owner, WM_USER, 0, 0), 42);
        if (!shot) {
            // XSync makes sure the server has handled every earlier request before the image is
            // taken.
            XSync(dpy, False);
            WritePng(dpy, box, std::string(WIN_TEST_OUTPUT_DIR) + "/message_box.png");
            shot = true;
        }
        a.answer(dpy, box);
        // XFlush sends the faked input events to the server.
        XFlush(dpy);
        ASSERT_EQ(result.wait_for(testsupport::kWaitBound), std::future_status::ready) << "the box stayed up";
        EXPECT_EQ(result.get(), IDOK);
        // The box must be gone before the next answer, or FindTopLevel would find the old one.
        EXPECT_TRUE(testsupport::WaitFor([&] { return FindTopLevel(dpy, "提示") == 0; }));
    }
    XCloseDisplay(dpy);
}
