// The toolkit's demo program in a real window on a private X server, used as
// a person would: the mouse moves and clicks, keys type into the edit, files
// are dropped on it, the window manager closes it. What the program saw comes
// back as its event lines; what it showed is read from screenshots.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>

#include "demo_session.h"
#include "screenshot.h"
#include "temp_dir.h"
#include "wait.h"
#include "wm_close.h"
#include "xvfb_server.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Where the test asks the demo to put its 480x320 window.
constexpr int kLeft = 100;
constexpr int kTop = 80;

const Rgb kRoot{0, 0, 0}; // the server's bare root window (-br)
const Rgb kCaption{0x1f, 0x4e, 0x8c};
const Rgb kWindowBack{0xf4, 0xf4, 0xf4};
const Rgb kSwatchOff{0xd0, 0x20, 0x20};
const Rgb kSwatchOn{0x20, 0xa0, 0x40};
const Rgb kButton{0x33, 0x66, 0x99};
const Rgb kButtonHover{0x44, 0x77, 0xaa};

// A file: URI of an absolute path, every byte outside the unreserved set
// percent-encoded as a file manager does.
std::string FileUri(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

ToolResult Xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    return RunTool(args, 10s);
}

// Moves the pointer to a screen position; false when xdotool failed.
bool PointerTo(int x, int y) { return Xdotool({"mousemove", std::to_string(x), std::to_string(y)}).status == 0; }

class DemoEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new XvfbServer("1024x768x24");
        if (server->Display().empty())
            return;
        // Every program the test starts uses the private server, and nothing
        // of the desktop session the test may run in.
        server->UseForEverything();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start (scripts/setup-deps installs it)";
    }

    // Creates a small real file in the test's folder; its absolute path.
    std::string MakeFile(const std::string& name)
    {
        const fs::path path = files / fs::u8path(name);
        std::ofstream(path) << "not really an image\n";
        return path.string();
    }

    // Takes screenshots into `path` until one shows what `drawn` looks for
    // (the program draws in its own time, later on a loaded machine); the
    // last one.
    static Screenshot ShotWhere(const std::string& path, const std::function<bool(const Screenshot&)>& drawn)
    {
        Screenshot last;
        testsupport::WaitFor([&] {
            std::string error;
            std::optional<Screenshot> shot = Screenshot::Take(path, error);
            if (!shot) {
                ADD_FAILURE() << error;
                last = Screenshot();
                return true;
            }
            last = *shot;
            return drawn(last);
        });
        return last;
    }

    // Takes screenshots into `path` until the pixel at (x, y) has `colour`;
    // the last one.
    static Screenshot ShotShowing(const std::string& path, int x, int y, const Rgb& colour)
    {
        return ShotWhere(path, [&](const Screenshot& shot) { return shot.At(x, y) == colour; });
    }

    static inline XvfbServer* server = nullptr;
    const TempDir folder;
    const fs::path files = folder.Path();
};

} // namespace

TEST_F(DemoEndToEndTest, MouseKeyboardAndDropReachTheWindowAndShowOnScreen)
{
    DemoSession demo(SOUI_DEMO_PATH, kLeft, kTop);
    ASSERT_TRUE(demo.Started());
    const std::optional<std::string> ready = demo.WaitReady(15s);
    ASSERT_TRUE(ready) << "the demo did not report its window";
    EXPECT_EQ(*ready, "ready 100 80 580 400");

    // The window is mapped under its title (bounded by the tool's time-out).
    const ToolResult found = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^SOUI demo$"});
    ASSERT_EQ(found.status, 0) << "no visible window titled 'SOUI demo'";
    const unsigned long window = std::stoul(found.output);

    const Box swatch = demo.Place("swatch");
    const Box button = demo.Place("btn_swap");
    const Box edit = demo.Place("edit");
    const Box list = demo.Place("drops");
    const std::string firstShot = std::string(E2E_OUTPUT_DIR) + "/e2e_steps.png";
    // The first whole frame: caption, background, swatch and button drawn.
    Screenshot shot = ShotWhere(firstShot, [&](const Screenshot& s) {
        return s.At(kLeft + 4, kTop + 4) == kCaption && s.At(kLeft + 475, kTop + 35) == kCaption &&
               s.At(kLeft + 479, kTop + 319) == kWindowBack && s.At(swatch.CenterX(), swatch.CenterY()) == kSwatchOff &&
               s.At(button.left + 3, button.top + 3) == kButton;
    });
    ASSERT_EQ(shot.Width(), 1024);
    ASSERT_EQ(shot.Height(), 768);
    // The window covers exactly its rectangle: caption at the top-left,
    // the window's background at the bottom-right, the bare root around.
    EXPECT_EQ(shot.At(kLeft + 4, kTop + 4), kCaption);
    EXPECT_EQ(shot.At(kLeft + 475, kTop + 35), kCaption);
    EXPECT_EQ(shot.At(kLeft + 479, kTop + 319), kWindowBack);
    EXPECT_EQ(shot.At(kLeft - 1, kTop - 1), kRoot);
    EXPECT_EQ(shot.At(kLeft + 480, kTop + 320), kRoot);
    EXPECT_EQ(shot.At(kLeft + 240, kTop + 321), kRoot);
    EXPECT_EQ(shot.At(swatch.CenterX(), swatch.CenterY()), kSwatchOff);
    EXPECT_EQ(shot.At(button.left + 3, button.top + 3), kButton);

    // Moving onto the button shows its hover state; the click fires its command once.
    ASSERT_TRUE(PointerTo(button.CenterX(), button.CenterY()));
    shot = ShotShowing(firstShot, button.left + 3, button.top + 3, kButtonHover);
    EXPECT_EQ(shot.At(button.left + 3, button.top + 3), kButtonHover) << "the pointer's move did not reach the button";
    ASSERT_EQ(Xdotool({"click", "1"}).status, 0);
    EXPECT_EQ(demo.WaitFor("command ", 20s), "command btn_swap");

    // A click into the edit gives it the focus; typed keys become its text.
    // Only keys of the server's keymap: xdotool types other letters by
    // remapping a spare key for a moment, which a busy program can read after
    // the key was taken back (letters beyond ASCII reach the window in the
    // drop below and in the backend's key translation tests).
    const std::string typed = "Hello, World 42!";
    ASSERT_TRUE(PointerTo(edit.CenterX(), edit.CenterY()));
    ASSERT_EQ(Xdotool({"click", "1"}).status, 0);
    ASSERT_EQ(Xdotool({"type", "--delay", "20", typed}).status, 0);
    EXPECT_EQ(demo.WaitFor("edit " + typed, 20s), "edit " + typed) << "the last edit line: " << demo.Last("edit ");

    // Two files dropped onto the window, one with spaces and letters beyond
    // ASCII in its name, arrive as their exact paths in the list box.
    const std::string odd = MakeFile("IMG 0001 – Grüße 照片.heic");
    const std::string plain = MakeFile("plain.jpg");
    ASSERT_TRUE(demo.Send("drop " + FileUri(odd) + " " + FileUri(plain)));
    EXPECT_EQ(demo.WaitFor("drop ", 20s), "drop " + odd);
    EXPECT_EQ(demo.WaitFor("drop ", 20s), "drop " + plain);

    // What a person would see now, kept for looking at: the events above
    // came before the frames that show them, so the screen is read until the
    // swatch, the text and both list rows are drawn.
    const std::string kept = std::string(E2E_OUTPUT_DIR) + "/e2e_screenshot.png";
    // Two rows of 22 pixels hold text, the rest of the list is empty.
    const int row = 22;
    const Box typedText{edit.left + 2, edit.top + 2, edit.right - 2, edit.bottom - 2};
    const Box firstRow{list.left + 2, list.top + 2, list.right - 12, list.top + row};
    const Box secondRow{list.left + 2, list.top + row, list.right - 12, list.top + 2 * row};
    shot = ShotWhere(kept, [&](const Screenshot& s) {
        return s.At(swatch.CenterX(), swatch.CenterY()) == kSwatchOn && s.CountDark(typedText) > 20 &&
               s.CountDark(firstRow) > 20 && s.CountDark(secondRow) > 20;
    });
    std::cout << "screenshot: " << kept << std::endl;
    EXPECT_EQ(shot.At(swatch.CenterX(), swatch.CenterY()), kSwatchOn) << "the command did not repaint the swatch";
    EXPECT_EQ(shot.At(swatch.left + 1, swatch.top + 1), kSwatchOn);
    EXPECT_EQ(shot.At(kLeft + 4, kTop + 4), kCaption);
    EXPECT_GT(shot.CountDark(typedText), 20) << "no typed text drawn";
    EXPECT_GT(shot.CountDark(firstRow), 20);
    EXPECT_GT(shot.CountDark(secondRow), 20);
    EXPECT_EQ(shot.CountDark({list.left + 2, list.top + 2 * row + 1, list.right - 12, list.bottom - 2}), 0);

    // A second click, on another spot of the button, swaps the colour back.
    ASSERT_TRUE(PointerTo(button.left + 10, button.top + 8));
    ASSERT_EQ(Xdotool({"click", "1"}).status, 0);
    EXPECT_EQ(demo.WaitFor("command ", 20s), "command btn_swap");
    shot = ShotShowing(firstShot, swatch.CenterX(), swatch.CenterY(), kSwatchOff);
    EXPECT_EQ(shot.At(swatch.CenterX(), swatch.CenterY()), kSwatchOff);

    // Dragging the caption moves the whole window with the pointer.
    const int dx = 60;
    const int dy = 48;
    ASSERT_TRUE(PointerTo(kLeft + 300, kTop + 20));
    ASSERT_EQ(Xdotool({"mousedown", "1"}).status, 0);
    for (int step = 1; step <= 6; ++step) {
        const int x = kLeft + 300 + dx * step / 6;
        const int y = kTop + 20 + dy * step / 6;
        ASSERT_TRUE(PointerTo(x, y));
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(Xdotool({"mouseup", "1"}).status, 0);
    // The window drawn at its new place and the old place given back to the root.
    shot = ShotWhere(firstShot, [&](const Screenshot& s) {
        return s.At(kLeft + dx + 4, kTop + dy + 4) == kCaption &&
               s.At(kLeft + dx + 479, kTop + dy + 319) == kWindowBack && s.At(kLeft + 4, kTop + 4) == kRoot;
    });
    EXPECT_EQ(shot.At(kLeft + dx + 4, kTop + dy + 4), kCaption) << "the caption drag did not move the window";
    EXPECT_EQ(shot.At(kLeft + dx - 1, kTop + dy - 1), kRoot);
    EXPECT_EQ(shot.At(kLeft + dx + 479, kTop + dy + 319), kWindowBack);
    EXPECT_EQ(shot.At(kLeft + dx + 480, kTop + dy + 320), kRoot);
    EXPECT_EQ(shot.At(kLeft + 4, kTop + 4), kRoot) << "the old place still shows the window";
    EXPECT_EQ(demo.Count("command "), 2) << "the drag fired a command";

    // The window manager's close ends the program cleanly.
    ASSERT_TRUE(SendWindowManagerClose(server->Display(), window));
    EXPECT_EQ(demo.WaitFor("close", 20s), "close");
    EXPECT_EQ(demo.WaitExit(10s), 0);
    EXPECT_EQ(demo.Count("command "), 2) << "one command per click";
    EXPECT_EQ(demo.Count("drop "), 2);
}

TEST_F(DemoEndToEndTest, DropChannelTakesOnlyLocalFilesAndQuitEndsCleanly)
{
    DemoSession demo(SOUI_DEMO_PATH, kLeft, kTop);
    ASSERT_TRUE(demo.Started());
    ASSERT_TRUE(demo.WaitReady(15s)) << "the demo did not report its window";

    // Lines are served in order, so the first drop event belongs to the last
    // line: nothing before it was taken for a local file.
    const std::string local = MakeFile("a b.png");
    for (const std::string& line :
         {std::string("frobnicate"), std::string("drop http://example.org/a.jpg"),
          std::string("drop file://elsewhere/tmp/a.jpg"), std::string("drop"), "drop " + FileUri(local)})
        ASSERT_TRUE(demo.Send(line));
    EXPECT_EQ(demo.WaitFor("drop ", 20s), "drop " + local);

    ASSERT_TRUE(demo.Send("quit"));
    EXPECT_EQ(demo.WaitFor("close", 20s), "close");
    EXPECT_EQ(demo.WaitExit(10s), 0);
    EXPECT_EQ(demo.Count("drop "), 1);
}

TEST_F(DemoEndToEndTest, BadStartsEndWithAnErrorAndNoWindow)
{
    const std::string demo = SOUI_DEMO_PATH;
    const std::vector<std::vector<std::string>> starts = {
        {demo, "--pos"},         {demo, "--pos", "10"},     {demo, "--pos", "10,20,30"},
        {demo, "--pos", "10,x"}, {demo, "--size", "10,20"}, {"env", "-u", "DISPLAY", demo},
    };
    for (const std::vector<std::string>& argv : starts) {
        const ToolResult r = RunTool(argv, 10s);
        EXPECT_EQ(r.status, 2) << argv.back();
        EXPECT_EQ(r.output, "") << argv.back();
    }
}
