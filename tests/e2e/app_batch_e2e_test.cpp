// A conversion batch in the installed program on a private X server, driven
// as a person would: twenty phone photos and two damaged files are dropped
// from another program onto the start page. The damaged files cannot be
// read, so the import's error dialog names both and the photos alone are
// listed. The batch (PNG, half size, into a chosen folder, one file at a time,
// all from the saved choices) starts from the page's button; one row is
// stopped while it waits, the batch converts the others and, a file not
// being converted, ends in a tip that counts the converted and the stopped
// files (no success dialog), the row reading "Stopped"; the row's own button
// converts it again, and then the batch ends in the success dialog. The
// output folder then holds one half-size PNG per photo. Screenshots in the
// build folder: app_batch_import_errors.png, app_batch_running.png,
// app_batch_first_end.png, app_batch_stopped_row.png, app_batch_success.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "child_process.h"
#include "heif_grid.h"
#include "installed_app.h"
#include "screenshot.h"
#include "uri_drag_source.h"
#include "wait.h"
#include "x_windows.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 20;
// The photos' size; the batch makes them half as wide and high.
constexpr size_t kWidth = 1600;
constexpr size_t kHeight = 1200;
// The row stopped while the batch runs: visible without scrolling, and far
// enough down the queue that it has not started when the click arrives.
constexpr int kStoppedRow = 6;

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct PngHeader {
    bool signature = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

PngHeader ReadPngHeader(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto be32 = [&](int at) {
        return static_cast<std::uint32_t>(head[at]) << 24 | static_cast<std::uint32_t>(head[at + 1]) << 16 |
               static_cast<std::uint32_t>(head[at + 2]) << 8 | head[at + 3];
    };
    PngHeader header;
    header.signature = in.gcount() == sizeof head && std::equal(kSignature, kSignature + 8, head) &&
                       std::string(reinterpret_cast<char*>(head) + 12, 4) == "IHDR";
    header.width = be32(16);
    header.height = be32(20);
    return header;
}

// Every file under `folder`, by name.
std::set<std::string> OutputNames(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file())
            names.insert(entry.path().filename().string());
    return names;
}

// A visible window other than `main`: a dialog of the program.
// At least `minHeight` high when given.
std::optional<unsigned long> OtherWindow(unsigned long main, int minHeight = 0)
{
    for (const unsigned long id : VisibleWindows()) {
        const Box box = Geometry(id);
        // (Toolkits keep tiny helper windows mapped off screen.)
        if (id != main && box.right - box.left > 100 && box.left >= 0 && box.bottom - box.top >= minHeight)
            return id;
    }
    return std::nullopt;
}

// Pixels inside `box` clearly darker than white: text of any colour.
int Inked(const Screenshot& shot, const Box& box)
{
    int inked = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (const Rgb c = shot.At(x, y); c.r >= 0 && c.r + c.g + c.b < 3 * 200)
                ++inked;
    return inked;
}

bool IsBlue(const Rgb& c) { return c.b > 180 && c.r < 120; }

// The path line of the error dialog's `index`th listed file, below the
// line of its kind of error.
Box ErrorRow(const Box& dialog, int index)
{
    const int top = dialog.top + 178 + 28 * index;
    return Box{dialog.left + 60, top, dialog.left + 500, top + 24};
}

// Places on the main window, from its layout: a 10-pixel shadow margin, the
// 40-pixel caption, the conversion page with the file list 56 pixels below
// its top, the list's header and rows of 42 pixels.
struct MainPlaces {
    Box window;
    int Left() const { return window.left + 10; }
    int PageTop() const { return window.top + 50; }
    int PageBottom() const { return window.bottom - 50; }
    int Right() const { return window.right - 10; }
    int RowTop(int row) const { return PageTop() + 57 + kHeaderHeight + row * 42 - 2; }
    int RowCenterY(int row) const { return RowTop(row) + 21; }
    // The name cell of a row.
    Box NameCell(int row) const { return Box{Left() + 31, RowTop(row) + 8, Left() + 250, RowTop(row) + 34}; }
    // The middle of the first of a row's three action buttons, 20 px into its column.
    int ProcessButtonX() const { return Right() - 114; }
    // Where a row's progress bar starts.
    int ProgressBarX() const { return Left() + 702; }
    // The batch's start button, bottom right of the options.
    int StartX() const { return Right() - 10 - 110; }
    int StartY() const { return PageBottom() - 8 - 36; }
    static constexpr int kHeaderHeight = 36;
};

class AppBatchEndToEndTest : public InstalledAppTest {};

TEST_F(AppBatchEndToEndTest, ABatchWithAStoppedRowAndDamagedFilesEndsInTheDialogsAndHalfSizePngs)
{
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    AppSandbox root;

    const ToolResult install = root.Install();
    ASSERT_EQ(install.status, 0) << install.output;
    const fs::path output = root / "converted";
    fs::create_directories(output);
    WriteSavedChoices(root / "data", output, "PNG", 50);

    // The sources: twenty photos (one picture under twenty names), a file of
    // noise named as a photo and a photo cut off inside its header.
    const fs::path sources = root / "photos";
    fs::create_directories(sources);
    const std::string photo = testsupport::PhotoLikeHeif(kWidth, kHeight);
    std::vector<std::string> dropped;
    for (int i = 1; i <= kPhotos; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo_%02d.heic", i);
        WriteFile(sources / name, photo);
        dropped.push_back((sources / name).string());
    }
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    WriteFile(sources / "x_damaged_noise.heic", noise);
    WriteFile(sources / "x_damaged_cut.heic", photo.substr(0, 300));
    dropped.push_back((sources / "x_damaged_noise.heic").string());
    dropped.push_back((sources / "x_damaged_cut.heic").string());

    ChildProcess app({root.Program()}, true);
    ASSERT_TRUE(app.Started());
    std::vector<unsigned long> windows;
    ASSERT_TRUE(testsupport::WaitFor([&] { return !(windows = WindowsOfClass(kHostClass)).empty(); }))
        << "the main window did not appear";
    const MainPlaces main{Geometry(windows.front())};
    ASSERT_TRUE(testsupport::WaitFor([&] {
        auto home = Shoot("app_batch_home.png");
        return home && home->At(main.window.CenterX(), main.window.CenterY()) != Rgb{0, 0, 0};
    }));

    // The drop onto the start page's drop area adds the files and opens the
    // conversion page with one row per file.
    std::string error;
    ASSERT_TRUE(testsupport::DropFilesAt(dropped, main.window.CenterX(), main.window.CenterY(), error)) << error;
    // The damaged files cannot be read: the import's error dialog names both.
    std::optional<unsigned long> dialog;
    // (The error dialog is the tall one; the analysis shows a shorter one first.)
    ASSERT_TRUE(testsupport::WaitFor([&] { return (dialog = OtherWindow(windows.front(), 400)).has_value(); }))
        << "no dialog named the damaged files";
    const Box importBox = Geometry(*dialog);
    std::optional<Screenshot> shot;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Shoot("app_batch_import_errors.png");
        return shot && Inked(*shot, ErrorRow(importBox, 0)) > 20;
    }));
    EXPECT_GT(Inked(*shot, ErrorRow(importBox, 1)), 20) << "the second damaged file is not listed";
    EXPECT_EQ(Inked(*shot, ErrorRow(importBox, 2)), 0) << "a photo is listed as damaged";
    ClickAt(importBox.right - 66, importBox.bottom - 43);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !OtherWindow(windows.front()); })) << "the dialog stayed";

    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Shoot("app_batch_list.png");
        return shot && shot->CountDark(main.NameCell(kStoppedRow)) > 20;
    })) << "the rows did not appear";

    // The batch starts from the page's button; the stop of a row that has
    // not started yet follows at once (the program takes the clicks in order
    // and converts one file at a time, so six photos stand before it).
    ClickAt(main.StartX(), main.StartY());
    ClickAt(main.ProcessButtonX(), main.RowCenterY(kStoppedRow));
    const fs::path folder = output / "Brivano HEIC to JPG Converter";
    // The page while the batch runs: the first row's own progress bar fills.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Shoot("app_batch_running.png");
        return (shot && IsBlue(shot->At(main.ProgressBarX(), main.RowCenterY(0) + 10))) || OtherWindow(windows.front());
    })) << "the batch showed no progress";

    // The batch converts every photo but the stopped one, and since a file
    // was not converted it ends without the success dialog.
    std::set<std::string> expected;
    for (int i = 1; i <= kPhotos; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo_%02d.png", i);
        expected.insert(name);
    }
    std::set<std::string> firstBatch = expected;
    firstBatch.erase("photo_07.png");
    ASSERT_TRUE(testsupport::WaitFor([&] { return OutputNames(folder) == firstBatch; }))
        << "the stopped row was converted, or another one was not";
    // It ends in a tip that says how many files were converted and how many
    // stopped (it used to end silently), and the stopped row reads so.
    ASSERT_TRUE(testsupport::WaitFor([&] { return (dialog = OtherWindow(windows.front())).has_value(); }))
        << "the batch with a stopped row ended silently";
    const Box stoppedEnd = Geometry(*dialog);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Shoot("app_batch_first_end.png");
        return shot && shot->CountDark(Box{stoppedEnd.left + 20, stoppedEnd.top + 50, stoppedEnd.right - 20,
                                           stoppedEnd.bottom - 60}) > 50;
    })) << "the closing tip was not painted";
    ClickAt(stoppedEnd.right - 31, stoppedEnd.top + 27);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !OtherWindow(windows.front()); })) << "the tip stayed";
    // The row's status cell, left of its progress bar: "Stopped", not "0%".
    const Box status{main.ProgressBarX(), main.RowTop(kStoppedRow) + 6, main.ProgressBarX() + 60,
                     main.RowTop(kStoppedRow) + 24};
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Shoot("app_batch_stopped_row.png");
        return shot && shot->CountDark(status) > 40;
    })) << "the stopped row's status is not written";

    // The stopped row's own button converts it again: now every file is
    // converted, and the batch ends in the success dialog.
    ClickAt(main.ProcessButtonX(), main.RowCenterY(kStoppedRow));
    ASSERT_TRUE(testsupport::WaitFor([&] { return (dialog = OtherWindow(windows.front())).has_value(); }))
        << "the batch did not end in a dialog";
    const Box success = Geometry(*dialog);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shot = Shoot("app_batch_success.png");
        return shot &&
               shot->CountDark(Box{success.left + 20, success.top + 20, success.right - 20, success.bottom - 20}) > 50;
    })) << "the success dialog was not painted";
    ClickAt(success.right - 31, success.top + 27);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !OtherWindow(windows.front()); })) << "the dialog stayed";

    // One PNG of half the size per photo.
    EXPECT_EQ(OutputNames(folder), expected);
    for (const std::string& name : expected) {
        const PngHeader header = ReadPngHeader(folder / name);
        EXPECT_TRUE(header.signature) << name;
        EXPECT_EQ(header.width, kWidth / 2) << name;
        EXPECT_EQ(header.height, kHeight / 2) << name;
    }
    Shoot("app_batch_after.png");
    app.Stop();
}

} // namespace
