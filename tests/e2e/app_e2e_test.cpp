// The installed program on a private X server, used as a person would: it is
// installed into a temporary prefix (with its program-data folder), started
// with its main window under the product's name, and started a second time,
// which raises the first window and ends with 0. A screenshot of the start
// page is saved in the build folder (app_home.png).

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "child_process.h"
#include "env_override.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "wait.h"
#include "xvfb_server.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char* kHostClass = "MainClsBVHEICConverter";
constexpr const char* kDisplayName = "Brivano HEIC to JPG Converter";

ToolResult Xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    return RunTool(args, 10s);
}

std::string Trim(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The X windows of a class, oldest first.
std::vector<unsigned long> WindowsOfClass(const std::string& cls)
{
    std::istringstream in(Xdotool({"search", "--onlyvisible", "--class", cls}).output);
    std::vector<unsigned long> ids;
    unsigned long id = 0;
    while (in >> id)
        ids.push_back(id);
    return ids;
}

Box Geometry(unsigned long window)
{
    std::istringstream in(Xdotool({"getwindowgeometry", "--shell", std::to_string(window)}).output);
    std::string line;
    int x = 0, y = 0, w = 0, h = 0;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X")
            x = value;
        else if (key == "Y")
            y = value;
        else if (key == "WIDTH")
            w = value;
        else if (key == "HEIGHT")
            h = value;
    }
    return Box{x, y, x + w, y + h};
}

// Whether `upper` is stacked above `lower` among the root's children.
bool StackedAbove(Display* display, unsigned long upper, unsigned long lower)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    int upperAt = -1, lowerAt = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == upper)
            upperAt = static_cast<int>(i);
        if (children[i] == lower)
            lowerAt = static_cast<int>(i);
    }
    XFree(children);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

std::optional<Screenshot> Shoot(const std::string& name)
{
    std::string error;
    auto shot = Screenshot::Take(std::string(APP_E2E_OUTPUT_DIR) + "/" + name, error);
    EXPECT_TRUE(shot) << error;
    return shot;
}

class AppEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new XvfbServer("1280x800x24");
        setenv("DISPLAY", server->Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GDK_SCALE", "1", 1);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static inline XvfbServer* server = nullptr;
};

TEST_F(AppEndToEndTest, InstalledProgramShowsItsStartPageAndASecondStartRaisesIt)
{
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    TempDir root;
    fs::create_directories(root / "run");
    ::chmod((root / "run").c_str(), 0700);
    EnvOverride runtime("XDG_RUNTIME_DIR", (root / "run").string());
    EnvOverride dataDir("BVHEIC_DATA_DIR", (root / "data").string());
    EnvOverride homeDir("HOME", root.File());

    // Installing puts the program with its modules in one folder and makes
    // the program-data folder with config.ini.
    const std::string prefix = (root / "prefix").string();
    const ToolResult install =
        RunTool({"cmake", "--install", APP_BUILD_DIR, "--prefix", prefix, "--component", "program"}, 60s);
    ASSERT_EQ(install.status, 0) << install.output;
    EXPECT_TRUE(fs::exists(root / "data" / "config.ini"));
    const std::string program = prefix + "/bin/BVHEICConverter";
    for (const char* module : {"libcatchhelper.so", "libvip.so", "libadv.so", "libnode.so"})
        EXPECT_TRUE(fs::exists(fs::path(prefix) / "lib/BVHEICConverter" / module)) << module;

    ChildProcess first({program}, true);
    ASSERT_TRUE(first.Started());
    std::vector<unsigned long> windows;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(windows = WindowsOfClass(kHostClass)).empty(); }))
        << "the main window did not appear";
    const unsigned long main = windows.front();
    EXPECT_EQ(Trim(Xdotool({"getwindowname", std::to_string(main)}).output), kDisplayName);
    const Box window = Geometry(main);
    ASSERT_GT(window.right - window.left, 600);

    // The start page, painted.
    std::optional<Screenshot> home;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        home = Shoot("app_home.png");
        return home && home->At(window.CenterX(), window.CenterY()) != Rgb{0, 0, 0};
    }));

    // A second start raises the first one's window above what covers it and
    // ends with 0 without a window of its own.
    Display* display = XOpenDisplay(server->Display().c_str());
    ASSERT_NE(display, nullptr);
    const Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1280, 800, 0, 0, 0);
    XMapRaised(display, cover);
    XSync(display, False);
    ASSERT_TRUE(testsupport::WaitFor([&] { return StackedAbove(display, cover, main); }));
    const ToolResult second = RunTool({program}, 20s);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(testsupport::WaitFor([&] { return StackedAbove(display, main, cover); }))
        << "the running window was not raised";
    EXPECT_EQ(WindowsOfClass(kHostClass).size(), 1u) << "the second start showed no window";
    XDestroyWindow(display, cover);
    XSync(display, False);
    XCloseDisplay(display);

    first.Stop();
}

} // namespace
