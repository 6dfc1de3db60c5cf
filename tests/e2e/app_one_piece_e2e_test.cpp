// A row's stop and the exit while pictures coded in one piece (9000 x 6750,
// one coded picture as heif-enc writes it, no grid) are inside a decoder
// that no stop reaches: the installed program on a private X server with a
// window manager, four files converting at once. The row's stop reads
// "Stopped" within 1 s of the click; the confirmed exit ends the process
// within 2 s of the OK, leaves no output and no reservation of the
// unfinished rows, and writes the settings. The four files are one picture
// under four names with a grain, so that its decode takes seconds, encoded
// once for the test program at the encoder's fastest preset: some 20 s (30 s
// of CPU) and 1.2 GB on a quiet machine. Screenshots in the build folder:
// app_one_piece_*.png.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "app_windows.h"
#include "child_process.h"
#include "heif_grid.h"
#include "installed_app.h"
#include "load_average.h"
#include "picture_files.h"
#include "screenshot.h"
#include "uri_drag_source.h"
#include "wait.h"
#include "x_windows.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr size_t kWidth = 9000;
constexpr size_t kHeight = 6750;
constexpr int kFiles = 4;
constexpr int kStoppedRow = 3;
// A click that the program has not taken by then is sent again.
constexpr auto kClickTaken = 8s;

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The picture, encoded once for the test program.
const std::string& OnePiecePhoto()
{
    static const std::string photo = [] {
        const auto start = Clock::now();
        std::vector<unsigned char> rgb(kWidth * kHeight * 3);
        for (size_t y = 0; y < kHeight; ++y)
            for (size_t x = 0; x < kWidth; ++x) {
                // Gradients with a grain: a smooth picture decodes too fast
                // for a stop to find it in the decoder.
                unsigned grain = static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u;
                grain ^= grain >> 13;
                grain *= 0x5bd1e995u;
                grain ^= grain >> 15;
                unsigned char* p = &rgb[(y * kWidth + x) * 3];
                p[0] = static_cast<unsigned char>(x * 255 / kWidth + (grain & 63));
                p[1] = static_cast<unsigned char>(y * 255 / kHeight + ((grain >> 8) & 63));
                p[2] = static_cast<unsigned char>(((x + y) % 256) ^ ((grain >> 16) & 31));
            }
        std::string file = testsupport::WriteHeifPicture(rgb.data(), kWidth, kHeight, 40, true);
        std::printf("[ fixture ] one %zu x %zu picture encoded in %lld ms\n", kWidth, kHeight,
                    MillisecondsSince(start));
        return file;
    }();
    return photo;
}

// Places on the main window at 100 %, from its layout: a 10-pixel shadow
// margin, the 40-pixel caption, the file list 56 pixels below the page's
// top, its 36-pixel header and rows of 42 pixels.
int RowTop(const Box& main, int row) { return main.top + 50 + 57 + 36 + row * 42 - 2; }
// A row's start or stop button (28 x 28).
Box ProcessButton(const Box& main, int row)
{
    const int x = main.right - 10 - 114, y = RowTop(main, row) + 21;
    return Box{x - 14, y - 14, x + 14, y + 14};
}
// A row's status text, left of its progress bar.
Box StatusCell(const Box& main, int row)
{
    const int x = main.left + 10 + 702;
    return Box{x, RowTop(main, row) + 6, x + 60, RowTop(main, row) + 24};
}

// Where `box` is drawn dark on the screen now: an icon's strokes, whatever
// lies under them (a hovered or selected row).
std::vector<bool> Strokes(const Box& box)
{
    std::vector<bool> ink;
    for (const Rgb& c : GrabScreen(box))
        ink.push_back(c.r >= 0 && c.r + c.g + c.b < 3 * 160);
    return ink;
}

int Differ(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int differ = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        differ += a[i] != b[i] ? 1 : 0;
    return differ;
}

int Inked(const std::vector<bool>& strokes)
{
    int inked = 0;
    for (const bool ink : strokes)
        inked += ink ? 1 : 0;
    return inked;
}

// `now` is the drawing of `like` far more than that of `unlike` (hovered,
// an icon keeps its shape but loses some of its darkest pixels).
bool Looks(const std::vector<bool>& now, const std::vector<bool>& like, const std::vector<bool>& unlike)
{
    const int near = Differ(now, like);
    return near * 2 < Differ(now, unlike) && near * 2 < Inked(like);
}

// Every file in `folder`, hidden ones too, with whether it is a complete picture.
std::map<std::string, bool> Outputs(const fs::path& folder)
{
    return testsupport::FolderPictures(folder, testsupport::CompleteJpeg);
}

class OnePieceEndToEndTest : public DesktopAppTest {};

TEST_F(OnePieceEndToEndTest, ARowsStopReadsStoppedAtOnceAndTheExitEndsWithoutWaitingForTheDecoders)
{
    const std::string& photo = OnePiecePhoto();
    std::vector<std::string> dropped;
    fs::path output, settings;
    StartedApp started([&](const AppSandbox& root) {
        output = root / "converted";
        fs::create_directories(output);
        WriteSavedChoices(root / "data", output, "JPG", 100, kFiles);
        settings = root / "data" / "module-image" / "config_img.ini";
        fs::create_directories(root / "photos");
        for (int i = 1; i <= kFiles; ++i) {
            const fs::path file = root / "photos" / ("photo_" + std::to_string(i) + ".heic");
            std::ofstream(file, std::ios::binary) << photo;
            dropped.push_back(file.string());
        }
    });
    ASSERT_EQ(started.install.status, 0) << started.install.output;
    const unsigned long main = started.main;
    ASSERT_NE(main, 0u);
    const std::optional<Box> drawn = WaitMainDrawn(main, 1, "app_one_piece_home.png");
    ASSERT_TRUE(drawn.has_value()) << "the main window was not drawn";
    const Box box = *drawn;

    std::string error;
    ASSERT_TRUE(testsupport::DropFilesAt(dropped, box.CenterX(), box.CenterY(), error)) << error;
    const int left = box.left + 10;
    const Box lastName{left + 31, RowTop(box, kFiles - 1) + 8, left + 250, RowTop(box, kFiles - 1) + 34};
    std::optional<Screenshot> shot;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Shoot("app_one_piece_list.png");
        return shot && shot->CountDark(lastName) > 20;
    })) << "the photos were not listed";
    const Box button = ProcessButton(box, kStoppedRow);
    const Box status = StatusCell(box, kStoppedRow);
    // A row that has not run: its start button and "0%".
    const std::vector<bool> startLook = Strokes(button);
    const int notRunInk = shot->CountDark(status);
    ASSERT_GT(Inked(startLook), 20) << "no start button drawn where the row's button is";

    // The batch starts: every file's name is reserved once its conversion runs.
    const fs::path folder = output / "Brivano HEIC to JPG Converter";
    const auto clickStart = [&] { ClickAt(box.right - 10 - 10 - 110, box.bottom - 50 - 8 - 36); };
    clickStart();
    if (!testsupport::WaitFor([&] { return !Outputs(folder).empty(); }, kClickTaken))
        clickStart(); // the click came before the page could take it
    std::vector<bool> stopLook;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        if (Outputs(folder).size() != kFiles)
            return false;
        return Differ(stopLook = Strokes(button), startLook) * 2 > Inked(startLook);
    })) << "the four conversions did not start, or the row showed no stop button";
    EXPECT_FALSE(Outputs(folder)["photo_4.jpg"]) << "the picture was converted before its stop could come";

    Shoot("app_one_piece_running.png");

    // The row's stop reads "Stopped" at once, though its picture is still
    // inside the decoder. Timed from the moment the click is sent (the tool
    // that sends it included), the row read straight from the screen.
    auto clicked = Clock::now();
    ClickAt(button.CenterX(), button.CenterY());
    const auto stoppedLook = [&] { return Looks(Strokes(button), startLook, stopLook); };
    if (!testsupport::WaitFor(stoppedLook, kClickTaken)) {
        Shoot("app_one_piece_lost.png");
        ASSERT_TRUE(Looks(Strokes(button), stopLook, startLook))
            << "the row reads neither converting nor stopped (cancelling?)";
        clicked = Clock::now(); // the click was lost: the row still converts
        ClickAt(button.CenterX(), button.CenterY());
        ASSERT_TRUE(testsupport::WaitFor(stoppedLook)) << "the row's stop never showed";
    }
    const long long stopTook = MillisecondsSince(clicked);
    EXPECT_LE(stopTook, 1000) << "the row read \"Stopped\" only after " << stopTook << " ms";
    shot = Shoot("app_one_piece_stopped.png");
    ASSERT_TRUE(shot.has_value());
    EXPECT_GT(shot->CountDark(status), notRunInk) << "the stopped row reads like one that never ran";
    std::printf("[ stop ] the row read stopped %lld ms after the click (1-minute load %.2f)\n", stopTook,
                testsupport::LoadAverage());

    // The exit, confirmed while the other pictures are in their decoders.
    ClickAt(box.left + kCloseButtonX, box.top + kTitleButtonY);
    const unsigned long question = WaitDialog(main);
    ASSERT_NE(question, 0u) << "no exit question";
    std::optional<Box> ok;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return (ok = StrongButton(Geometry(question), "app_one_piece_question.png")).has_value(); }));
    const std::map<std::string, bool> atExit = Outputs(folder);
    int unfinished = 0;
    for (const auto& [file, complete] : atExit)
        unfinished += complete ? 0 : 1;
    EXPECT_GT(unfinished, 0) << "every picture was converted before the exit: nothing was left to stop";
    // The settings are written again on the way out.
    fs::remove(settings);
    // Timed from the moment the OK is sent; a click the question never took is sent again.
    auto chosen = Clock::now();
    ClickAt(ok->CenterX(), ok->CenterY());
    std::optional<int> code;
    while (!(code = started.process->Wait(20ms))) {
        if (Clock::now() - chosen < kClickTaken)
            continue;
        if (OwnedDialog(main) == 0) {
            code = started.process->Wait(testsupport::kWaitBound); // taken: the end is only slow
            break;
        }
        chosen = Clock::now();
        ClickAt(ok->CenterX(), ok->CenterY());
    }
    const long long exitTook = MillisecondsSince(chosen);
    ASSERT_TRUE(code.has_value()) << "the program did not end after the exit was chosen";
    EXPECT_EQ(*code, 0) << "a confirmed exit is a normal end";
    EXPECT_LE(exitTook, 2000) << "the process ended " << exitTook << " ms after the OK";
    std::printf("[ exit ] the process ended %lld ms after the OK (1-minute load %.2f)\n", exitTook,
                testsupport::LoadAverage());

    // Only pictures complete before the OK may stay: no reservation, no
    // hidden file, nothing completed afterwards.
    for (const auto& [file, complete] : Outputs(folder)) {
        EXPECT_TRUE(complete) << file << " was left behind";
        EXPECT_TRUE(atExit.count(file) != 0 && atExit.at(file)) << file << " was completed after the OK";
    }
    std::ifstream saved(settings, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    std::erase(text, '\0'); // UTF-16 or not, as the file was
    EXPECT_NE(text.find("format=JPG"), std::string::npos) << "the settings were not saved";
}

} // namespace
