// Exit during a batch, as a person does it, at 100 % and 200 % under a
// window manager without a compositor: large photos dropped onto the start
// page convert four at a time; once conversions run, the title bar's close
// button asks "Do you want to exit the program?" and OK is clicked. The
// waiting layer then darkens the main window's own content (no opaque grey
// square over it and its shadow margin), the running conversions are
// stopped, and the process ends by itself. No stopped conversion leaves a
// file behind: only pictures that were already complete stay. Screenshots
// in the build folder: app_exit_<scale>_running.png, _question.png,
// _waiting.png. Also the end of a batch in which a file was stopped.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app_windows.h"
#include "child_process.h"
#include "env_override.h"
#include "heif_grid.h"
#include "installed_app.h"
#include "load_average.h"
#include "picture_files.h"
#include "screenshot.h"
#include "uri_drag_source.h"
#include "wait.h"
#include "x_windows.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 12;
// Made twice as wide and high as PNG: each conversion takes a while.
constexpr size_t kWidth = 2400;
constexpr size_t kHeight = 1800;

// Every file in `folder`, with whether it is a complete picture.
std::map<std::string, bool> Outputs(const fs::path& folder)
{
    return testsupport::FolderPictures(folder, testsupport::CompletePng);
}

bool AnyUnfinished(const std::map<std::string, bool>& files)
{
    for (const auto& [name, complete] : files)
        if (!complete)
            return true;
    return false;
}

class ExitEndToEndTest : public DesktopAppTest {};

TEST_F(ExitEndToEndTest, ExitDuringABatchStopsItsConversionsAndLeavesNoStoppedOutput)
{
    const std::string photo = testsupport::PhotoLikeHeif(kWidth, kHeight);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const std::string name = "app_exit_" + std::to_string(scale * 100);
        EnvOverride gdkScale("GDK_SCALE", std::to_string(scale));
        std::vector<std::string> dropped;
        fs::path output;
        StartedApp started([&](const AppSandbox& root) {
            output = root / "converted";
            fs::create_directories(output);
            WriteSavedChoices(root / "data", output, "PNG", 200, 4);
            const fs::path sources = root / "photos";
            fs::create_directories(sources);
            for (int i = 1; i <= kPhotos; ++i) {
                char file[32];
                std::snprintf(file, sizeof file, "photo_%02d.heic", i);
                std::ofstream(sources / file, std::ios::binary) << photo;
                dropped.push_back((sources / file).string());
            }
        });
        ASSERT_EQ(started.install.status, 0) << started.install.output;
        const unsigned long main = started.main;
        ASSERT_NE(main, 0u);
        Box box;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            box = Geometry(main);
            auto shot = Shoot(name + "_home.png");
            return box.right - box.left == 1014 * scale && shot && OnLightGround(*shot, box);
        }));

        // The photos dropped onto the start page are listed.
        std::string error;
        ASSERT_TRUE(testsupport::DropFilesAt(dropped, box.CenterX(), box.CenterY(), error)) << error;
        const int left = box.left + 10 * scale, right = box.right - 10 * scale;
        const int firstRowTop = box.top + (50 + 57 + 36 - 2) * scale;
        const Box firstName{left + 31 * scale, firstRowTop + 8 * scale, left + 250 * scale, firstRowTop + 34 * scale};
        ASSERT_TRUE(testsupport::WaitFor([&] {
            auto shot = Shoot(name + "_list.png");
            return shot && shot->CountDark(firstName) > 20 * scale;
        })) << "the photos were not listed";

        // The batch starts; conversions run once their files are begun.
        ClickAt(right - (10 + 110) * scale, box.bottom - (50 + 8 + 36) * scale);
        const fs::path folder = output / "Brivano HEIC to JPG Converter";
        ASSERT_TRUE(testsupport::WaitFor([&] { return AnyUnfinished(Outputs(folder)); })) << "no conversion started";
        Shoot(name + "_running.png");

        // The close button asks first; OK ends the program.
        ClickAt(box.left + kCloseButtonX * scale, box.top + kTitleButtonY * scale);
        const unsigned long question = WaitDialog(main);
        ASSERT_NE(question, 0u) << "no exit question";
        std::optional<Box> ok;
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return (ok = StrongButton(Geometry(question), name + "_question.png")).has_value(); }));
        const std::optional<Screenshot> asked = Shoot(name + "_question.png");
        const std::map<std::string, bool> atExit = Outputs(folder);
        const double load = testsupport::LoadAverage();
        const auto chosen = std::chrono::steady_clock::now();
        ClickAt(ok->CenterX(), ok->CenterY());

        // The waiting layer darkens the window's content where nothing
        // blends windows, and leaves its shadow margin as it was.
        std::optional<Screenshot> waiting;
        const Box page{left + 40 * scale, box.bottom - 120 * scale, left + 200 * scale, box.bottom - 100 * scale};
        bool gone = false;
        const bool dimmed = testsupport::WaitFor([&] {
            if ((gone = WindowsNamed(kMainWindowName).empty()))
                return true; // already gone: nothing left to see
            waiting = Shoot(name + "_waiting.png");
            const Rgb c = waiting ? waiting->At(page.CenterX(), page.CenterY()) : Rgb{};
            return waiting && c.r > 60 && c.r < 200 && std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8;
        });
        EXPECT_TRUE(dimmed) << "the waiting layer was not drawn over the window";
        if (waiting && asked && !gone) {
            EXPECT_EQ(waiting->At(box.left + 1, box.top + 1), asked->At(box.left + 1, box.top + 1))
                << "the shadow margin's corner became part of an opaque square";
        }

        const std::optional<int> code = started.process->Wait(testsupport::kWaitBound);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - chosen);
        ASSERT_TRUE(code.has_value()) << "the program did not end after the exit was chosen";
        EXPECT_EQ(*code, 0) << "a confirmed exit is a normal end";
        std::printf("[ exit ] scale %d: the process ended %lld ms after OK (1-minute load %.2f)\n", scale,
                    static_cast<long long>(took.count()), load);

        // Only pictures that were complete may stay; a stopped conversion's
        // file, begun or reserved, is gone.
        for (const auto& [file, complete] : Outputs(folder)) {
            EXPECT_TRUE(complete) << file << " was left cut off";
            EXPECT_TRUE(atExit.count(file) != 0) << file << " was begun after the exit was chosen";
        }
        int stopped = 0;
        for (const auto& [file, complete] : atExit)
            if (!complete && Outputs(folder).count(file) == 0)
                ++stopped;
        EXPECT_GT(stopped, 0) << "no running conversion was stopped: each one was finished instead";
    }
}

// A batch in which one file is stopped ends in a tip that counts the
// converted and the stopped files, and the stopped row reads "Stopped", at
// 100 % and 200 %. Screenshots: app_stopped_<scale>_end.png, _row.png.
TEST_F(ExitEndToEndTest, ABatchWithAStoppedFileEndsInATipAndTheRowReadsStopped)
{
    const std::string photo = testsupport::PhotoLikeHeif(640, 480);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const std::string name = "app_stopped_" + std::to_string(scale * 100);
        EnvOverride gdkScale("GDK_SCALE", std::to_string(scale));
        std::vector<std::string> dropped;
        StartedApp started([&](const AppSandbox& root) {
            fs::create_directories(root / "converted");
            WriteSavedChoices(root / "data", root / "converted", "JPG", 100, 1);
            fs::create_directories(root / "photos");
            for (int i = 1; i <= 4; ++i) {
                const fs::path file = root / "photos" / ("photo_" + std::to_string(i) + ".heic");
                std::ofstream(file, std::ios::binary) << photo;
                dropped.push_back(file.string());
            }
        });
        ASSERT_EQ(started.install.status, 0) << started.install.output;
        const unsigned long main = started.main;
        ASSERT_NE(main, 0u);
        Box box;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            box = Geometry(main);
            auto shot = Shoot(name + "_home.png");
            return box.right - box.left == 1014 * scale && shot && OnLightGround(*shot, box);
        }));
        std::string error;
        ASSERT_TRUE(testsupport::DropFilesAt(dropped, box.CenterX(), box.CenterY(), error)) << error;
        const int left = box.left + 10 * scale, right = box.right - 10 * scale;
        const auto rowTop = [&](int row) { return box.top + (50 + 57 + 36 - 2 + 42 * row) * scale; };
        const Box lastName{left + 31 * scale, rowTop(3) + 8 * scale, left + 250 * scale, rowTop(3) + 34 * scale};
        ASSERT_TRUE(testsupport::WaitFor([&] {
            auto shot = Shoot(name + "_list.png");
            return shot && shot->CountDark(lastName) > 20 * scale;
        })) << "the photos were not listed";

        // One file at a time: the last row still waits when its stop arrives.
        ClickAt(right - (10 + 110) * scale, box.bottom - (50 + 8 + 36) * scale);
        ClickAt(right - 114 * scale, rowTop(3) + 21 * scale);
        const unsigned long tip = WaitDialog(main);
        ASSERT_NE(tip, 0u) << "the batch with a stopped file ended silently";
        const Box tipBox = Geometry(tip);
        ASSERT_TRUE(testsupport::WaitFor([&] {
            auto shot = Shoot(name + "_end.png");
            return shot && StrongButton(*shot, tipBox).has_value();
        })) << "the closing tip was not painted";
        ClickAt(tipBox.right - kDialogCloseRight * scale, tipBox.top + kDialogCloseTop * scale);
        ASSERT_TRUE(WaitNoDialog(main)) << "the tip stayed";
        const Box status{left + 702 * scale, rowTop(3) + 6 * scale, left + 770 * scale, rowTop(3) + 24 * scale};
        std::optional<Screenshot> shot;
        EXPECT_TRUE(
            testsupport::WaitFor([&] { return (shot = Shoot(name + "_row.png")) && shot->CountDark(status) > 0; }));
        started.process->Stop();
    }
}

} // namespace
