// The installed program on a private X server, used as a person would: it is
// installed into a temporary prefix (with its program-data folder), started
// with its main window under the product's name, and started a second time,
// which raises the first window and ends with 0. Then photos are added: one
// typed into the desktop's file chooser, two dragged over from another
// program; the conversion page lists them. Screenshots of the start page and
// of the list are saved in the build folder (app_home.png, app_list.png).

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "heif_grid.h"
#include "installed_app.h"
#include "screenshot.h"
#include "wait.h"
#include "x_windows.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char* kDisplayName = "Brivano HEIC to JPG Converter";

std::string Trim(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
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

// A photo-like picture: a gradient with a block of colour.
std::vector<unsigned char> Picture(int width, int height, unsigned char tint)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            const bool block = x > width / 3 && x < width * 2 / 3 && y > height / 3 && y < height * 2 / 3;
            p[0] = block ? tint : static_cast<unsigned char>(x * 255 / width);
            p[1] = static_cast<unsigned char>(y * 255 / height);
            p[2] = block ? 255 - tint : 128;
        }
    return rgb;
}

// Writes a picture as PNG or JPEG (`type` as gdk-pixbuf names it).
bool SavePicture(const fs::path& file, const char* type, int width, int height, unsigned char tint)
{
    const std::vector<unsigned char> rgb = Picture(width, height, tint);
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width, height, width * 3, nullptr, nullptr);
    const bool saved = gdk_pixbuf_save(pixbuf, file.c_str(), type, nullptr, nullptr) != FALSE;
    g_object_unref(pixbuf);
    return saved;
}

bool SaveHeic(const fs::path& file, int width, int height, unsigned char tint)
{
    const std::vector<unsigned char> rgb = Picture(width, height, tint);
    const std::string bytes = testsupport::WriteHeifPicture(rgb.data(), width, height);
    std::ofstream(file, std::ios::binary) << bytes;
    return fs::file_size(file) == bytes.size();
}

class AppEndToEndTest : public InstalledAppTest {};

TEST_F(AppEndToEndTest, InstalledProgramStartsOnceAndListsPhotosChosenAndDropped)
{
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    AppSandbox root;

    // Installing puts the program with its modules in one folder and makes
    // the program-data folder with config.ini.
    const ToolResult install = root.Install();
    ASSERT_EQ(install.status, 0) << install.output;
    EXPECT_TRUE(fs::exists(root / "data" / "config.ini"));
    const std::string program = root.Program();
    for (const char* module : {"libcatchhelper.so", "libvip.so", "libadv.so", "libnode.so"})
        EXPECT_TRUE(fs::exists(root.Prefix() / "lib/BVHEICConverter" / module)) << module;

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

    // Photos to add: one chosen in the desktop's file chooser, two dragged in.
    const fs::path photos = root / "photos";
    fs::create_directories(photos);
    ASSERT_TRUE(SaveHeic(photos / "IMG_0001.HEIC", 64, 48, 40));
    ASSERT_TRUE(SavePicture(photos / "beach.jpg", "jpeg", 80, 60, 200));
    ASSERT_TRUE(SavePicture(photos / "sketch.png", "png", 40, 40, 120));

    // "Add Files" opens the chooser over the window; Ctrl+L, the path and
    // Enter choose the file. GTK drops keys typed before its location field is
    // on screen and the first Enter may only take a completion, so the keys
    // are typed again until the chooser has gone.
    const std::string chooserTitle = "Add Files";
    Xdotool({"mousemove", std::to_string(window.left + 83), std::to_string(window.top + 80)});
    Xdotool({"click", "1"});
    ASSERT_TRUE(testsupport::WaitFor([&] { return !WindowsNamed(chooserTitle).empty(); }))
        << "the file chooser did not open";
    const std::string chosen = (photos / "IMG_0001.HEIC").string();
    ASSERT_TRUE(testsupport::WaitFor([&] {
        if (WindowsNamed(chooserTitle).empty())
            return true;
        Xdotool({"key", "--clearmodifiers", "ctrl+l"});
        Xdotool({"key", "ctrl+a"});
        Xdotool({"type", "--delay", "20", chosen});
        Xdotool({"key", "Return"});
        return testsupport::WaitFor([&] { return WindowsNamed(chooserTitle).empty(); }, 5s);
    })) << "the chooser did not take the typed file";

    // The import shows the analysis dialog, then the conversion page in the
    // home page's place (its tool bar where "Add Files" was) with the file's
    // row drawn in the list.
    const int addX = window.left + 83;
    const int addY = window.top + 80;
    const Box list{window.left + 20, window.top + 110, window.right - 20, window.bottom - 170};
    // The file-name cell of a row: drawn text there is a listed file.
    const auto nameCell = [&](int row) {
        return Box{window.left + 30, window.top + 146 + 42 * row, window.left + 240, window.top + 166 + 42 * row};
    };
    std::optional<Screenshot> afterChooser;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        afterChooser = Shoot("app_list.png");
        return afterChooser && afterChooser->At(addX, addY) != home->At(addX, addY) &&
               afterChooser->CountDark(nameCell(0)) > 0 && WindowsOfClass(kHostClass).size() == 1;
    })) << "the conversion page did not show the chosen file";
    EXPECT_EQ(afterChooser->CountDark(nameCell(1)), 0) << "one file was chosen";

    // Two more dragged over from another program onto the list.
    ChildProcess source(
        {DRAG_SOURCE_PATH, "20", "20", (photos / "beach.jpg").string(), (photos / "sketch.png").string()});
    ASSERT_TRUE(source.Started());
    ASSERT_EQ(source.ReadLine(60s), std::optional<std::string>("ready"));
    const int toX = list.CenterX();
    const int toY = list.CenterY();
    Xdotool({"mousemove", "60", "60"});
    Xdotool({"mousedown", "1"});
    for (int i = 1; i <= 20; ++i)
        Xdotool({"mousemove", std::to_string(60 + (toX - 60) * i / 20), std::to_string(60 + (toY - 60) * i / 20)});
    // The target answers the motion it sees; a few more wiggles let it.
    for (int i = 0; i < 5; ++i)
        Xdotool({"mousemove", std::to_string(toX + i % 2), std::to_string(toY)});
    Xdotool({"mouseup", "1"});
    EXPECT_EQ(source.ReadLine(60s), std::optional<std::string>("dropped 1")) << "the list refused the drop";

    std::optional<Screenshot> afterDrop;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        afterDrop = Shoot("app_list.png");
        return afterDrop && afterDrop->CountDark(nameCell(1)) > 0 && afterDrop->CountDark(nameCell(2)) > 0 &&
               WindowsOfClass(kHostClass).size() == 1;
    })) << "the dropped files did not join the list";
    EXPECT_EQ(afterDrop->CountDark(nameCell(3)), 0) << "three files in all";

    first.Stop();
}

} // namespace
