// A host window shown by the GTK backend on a private Xvfb server: a real
// click through XTest reaches the button, and the painted frame is on screen.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "soui/app.h"
#include "soui/host_wnd.h"
#include "soui_gtk/gtk_backend.h"
#include "soui_gtk/gtk_desktop_services.h"

const SOUI::EmbeddedResource* SouiTestResources(std::size_t* count);

using namespace SOUI;
using namespace std::chrono_literals;

namespace {

// Starts Xvfb on a display number it picks itself (-displayfd), waiting at most
// five seconds; the display name, or empty when it did not start.
class XvfbServer {
public:
    XvfbServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        m_pid = fork();
        if (m_pid == 0) {
            // The server dies with the test and keeps off its output, so a
            // crashed test never leaves it behind holding the output open.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            close(fds[0]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_pid < 0)
            m_pid = 0;
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (m_pid != 0 && std::chrono::steady_clock::now() < deadline && poll(&p, 1, 100) >= 0) {
            char buf[16];
            if (!(p.revents & (POLLIN | POLLHUP)))
                continue;
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, static_cast<size_t>(n));
            if (number.find('\n') != std::string::npos)
                break;
        }
        close(fds[0]);
        if (!number.empty() && number.back() == '\n')
            m_display = ":" + number.substr(0, number.size() - 1);
    }
    ~XvfbServer()
    {
        if (m_pid != 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

class ClickHost : public SHostWnd {
public:
    ClickHost() : SHostWnd(L"LAYOUT:main") {}
    int commands = 0;
    int closes = 0;
    std::wstring typed;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_CLOSE) {
            ++closes;
            result = 0;
            return true;
        }
        if (msg == WM_CHAR)
            typed.push_back(static_cast<wchar_t>(wParam));
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }

protected:
    bool OnEvent(EventArgs& evt) override
    {
        if (evt.id == EventCmd::EventID && evt.nameFrom == L"btn_open")
            ++commands;
        return false;
    }
};

// Serves the loop until pred holds, at most five seconds.
template <class Pred>
bool PumpUntil(Pred pred)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!pred() && std::chrono::steady_clock::now() < deadline) {
        win::PumpPendingMessages();
        std::this_thread::sleep_for(2ms);
    }
    return pred();
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << ',' << c.g << ',' << c.b; }

// One pixel as the X server has it on screen.
Rgb ScreenPixel(GtkWidget* window, int x, int y)
{
    GdkPixbuf* pb = gdk_pixbuf_get_from_window(gtk_widget_get_window(window), x, y, 1, 1);
    if (pb == nullptr)
        return {-1, -1, -1};
    const guchar* p = gdk_pixbuf_get_pixels(pb);
    Rgb c{p[0], p[1], p[2]};
    g_object_unref(pb);
    return c;
}

class XvfbWindowTest : public ::testing::Test {
protected:
    // One server and one GTK display for the whole program: GTK opens its
    // display once, and the server must outlive it.
    static void SetUpTestSuite()
    {
        server = new XvfbServer();
        if (server->Display().empty())
            return;
        setenv("DISPLAY", server->Display().c_str(), 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        backend = SGtkBackend::Open().release();
    }
    static void TearDownTestSuite()
    {
        // Nothing serves GTK any more; the server can go.
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (server->Display().empty())
            GTEST_SKIP() << "Xvfb could not start; the real-window test needs it";
        ASSERT_NE(backend, nullptr) << "GTK could not open " << server->Display();
        SetBackend(backend);
        app = std::make_unique<SApplication>();
        std::size_t count = 0;
        const EmbeddedResource* table = SouiTestResources(&count);
        app->AddEmbeddedResources(table, count);
        ASSERT_TRUE(app->LoadUiDef(L"UIDEF:init"));
        ASSERT_TRUE(app->LoadLanguage(L"LANG:en"));
    }
    void TearDown() override
    {
        app.reset();
        SetBackend(nullptr);
    }

    static inline XvfbServer* server = nullptr;
    static inline SGtkBackend* backend = nullptr;
    std::unique_ptr<SApplication> app;
};

} // namespace

TEST_F(XvfbWindowTest, ClickTypingCloseAndDropReachTheShownWindow)
{
    ClickHost host;
    ASSERT_NE(host.Create(nullptr, 40, 30), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    host.UpdateWindow();
    GtkWidget* window = backend->GetGtkWindow(host.m_hWnd);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(window) && ScreenPixel(window, 10, 10).r == 0xff; }))
        << "the window was not shown in time";

    // The frame on screen: the accent header, the grey body, the white footer.
    const Rgb accent{0xff, 0x80, 0x00};
    const Rgb grey{0xee, 0xee, 0xee};
    const Rgb white{0xff, 0xff, 0xff};
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(window, 10, 10) == accent; }));
    EXPECT_EQ(ScreenPixel(window, 10, 10), accent);
    EXPECT_EQ(ScreenPixel(window, 390, 35), accent);
    EXPECT_EQ(ScreenPixel(window, 10, 100), grey);
    EXPECT_EQ(ScreenPixel(window, 390, 290), white);

    // A real click at the button's centre, through the X server.
    SWindow* btn = host.FindChildByName(L"btn_open");
    ASSERT_NE(btn, nullptr);
    const CPoint c = btn->GetWindowRect().CenterPoint();
    gint ox = 0;
    gint oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &ox, &oy);
    Display* dpy = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XTestFakeMotionEvent(dpy, -1, ox + c.x, oy + c.y, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
    EXPECT_TRUE(PumpUntil([&] { return host.commands > 0; })) << "the click did not reach the button";
    EXPECT_EQ(host.commands, 1);

    // Typing: the window has the focus, so keys become WM_CHAR.
    const KeyCode a = XKeysymToKeycode(dpy, XK_a);
    XTestFakeKeyEvent(dpy, a, True, 0);
    XTestFakeKeyEvent(dpy, a, False, 0);
    XFlush(dpy);
    EXPECT_TRUE(PumpUntil([&] { return !host.typed.empty(); }));
    EXPECT_EQ(host.typed, L"a");

    // The window manager's close asks the host, which may refuse: the window stays.
    gtk_window_close(GTK_WINDOW(window));
    EXPECT_TRUE(PumpUntil([&] { return host.closes > 0; }));
    EXPECT_TRUE(IsWindow(host.m_hWnd));

    // Files dropped from a file manager arrive as local paths.
    std::vector<std::wstring> dropped;
    backend->SetDropHandler([&](HWND hwnd, const std::vector<std::wstring>& paths) {
        EXPECT_EQ(hwnd, host.m_hWnd);
        dropped = paths;
    });
    backend->DeliverDrop(host.m_hWnd, "file:///home/u/IMG%201.heic\r\nfile:///home/u/b.jpg\r\n");
    EXPECT_EQ(dropped, (std::vector<std::wstring>{L"/home/u/IMG 1.heic", L"/home/u/b.jpg"}));

    // Minimise and restore reach the core's view of the window.
    host.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(backend->IsIconic(host.m_hWnd));
    backend->Present(host.m_hWnd);
    EXPECT_FALSE(backend->IsIconic(host.m_hWnd));
    EXPECT_TRUE(backend->IsWindowVisible(host.m_hWnd));
    host.DestroyWindow();
    EXPECT_EQ(backend->GetGtkWindow(host.m_hWnd), nullptr);
}

namespace {

// Answers the first chooser dialog that opens, from the loop the dialog runs.
void AnswerChooser(std::function<void(GtkFileChooser*)> choose, gint response)
{
    struct Answer {
        std::function<void(GtkFileChooser*)> choose;
        gint response;
        int tries = 0;
    };
    g_timeout_add(20, [](gpointer data) -> gboolean {
        auto* a = static_cast<Answer*>(data);
        GList* windows = gtk_window_list_toplevels();
        GtkWidget* dialog = nullptr;
        for (GList* w = windows; w != nullptr; w = w->next)
            if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
                dialog = GTK_WIDGET(w->data);
        g_list_free(windows);
        // Give up after five seconds; the dialog would then hang the test, so close it.
        if (dialog == nullptr && ++a->tries < 250)
            return G_SOURCE_CONTINUE;
        if (dialog != nullptr) {
            if (a->choose)
                a->choose(GTK_FILE_CHOOSER(dialog));
            gtk_dialog_response(GTK_DIALOG(dialog), a->response);
        }
        delete a;
        return G_SOURCE_REMOVE;
    }, new Answer{std::move(choose), response});
}

} // namespace

TEST_F(XvfbWindowTest, ChoosersAnswerCancelWhenDismissedAndTheClipboardKeepsText)
{
    SGtkDesktopServices services(backend);

    AnswerChooser(nullptr, GTK_RESPONSE_CANCEL);
    EXPECT_FALSE(services.ChooseFolders(nullptr, L"Output", L"/tmp", true).has_value()) << "cancelled";

    AnswerChooser(nullptr, GTK_RESPONSE_DELETE_EVENT);
    EXPECT_FALSE(services.ChooseFiles(nullptr, L"Add", {{L"Images", {L"*.heic", L"*.jpg"}}}, true).has_value())
        << "closing the chooser is a cancel";

    EXPECT_TRUE(services.SetClipboardText(L"IMG_0001.HEIC \u2192 \u7167\u7247"));
    EXPECT_EQ(services.GetClipboardText(), std::optional<std::wstring>(L"IMG_0001.HEIC \u2192 \u7167\u7247"));

    EXPECT_FALSE(services.OpenInDesktop(L"")) << "nothing to open";
}

TEST_F(XvfbWindowTest, CaretBlinkTimeFollowsTheDesktopSettings)
{
    GtkSettings* settings = gtk_settings_get_default();
    ASSERT_NE(settings, nullptr);
    struct Case {
        gboolean blink;
        gint cycleMs; // GTK's whole cycle: shown plus hidden
        UINT expected;
    };
    const Case cases[] = {{TRUE, 1200, 600}, {TRUE, 800, 400}, {FALSE, 800, INFINITE}};
    for (const Case& c : cases) {
        g_object_set(settings, "gtk-cursor-blink", c.blink, "gtk-cursor-blink-time", c.cycleMs, nullptr);
        EXPECT_EQ(backend->GetCaretBlinkTime(), c.expected) << c.cycleMs;
    }
    g_object_set(settings, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", 1200, nullptr);
}
