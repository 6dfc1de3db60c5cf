// Showing a file in the file manager: the request on the session bus, and
// the folder opened with xdg-open where no file manager takes it; opening an
// output folder, and the tip when it is missing.

#include <gtest/gtest.h>

#include <glib.h>
#include <sys/stat.h>

#include <future>

#include "engine_test_support.h"
#include "file_manager_bus.h"
#include "ui/file_manager.h"
#include "wait.h"

using namespace enginetest;

namespace {

// An "xdg-open" first in PATH that writes the arguments it got, one a line,
// to a file in its folder (renamed into place, so a reader sees all or none).
struct RecordingXdgOpen {
    RecordingXdgOpen()
    {
        folder.Put("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n");
        ::chmod(folder.File("xdg-open").c_str(), 0755);
    }
    bool WaitForRun() const
    {
        return testsupport::WaitFor([this] { return fs::exists(folder / "xdg-open.args"); });
    }
    std::string Arguments() const { return folder.Get("xdg-open.args"); }

    TempDir folder;
    EnvOverride path{"PATH", folder.File() + ":" + std::getenv("PATH")};
};

} // namespace

TEST(ShowFileInFolder, TheFileManagerOnTheBusGetsTheFileAddress)
{
    TempDir dir;
    dir.Put("odd 'name' [1] \"x\".heic", "x");
    const std::wstring file = dir.W("odd 'name' [1] \"x\".heic");
    FileManagerBus bus;
    ASSERT_TRUE(bus.Ready()) << "no private session bus with a file manager";
    RecordingXdgOpen xdgOpen;

    EXPECT_TRUE(AskFileManagerToShow(file));
    std::future<bool> shown = ShowFileInFolder(nullptr, file);
    ASSERT_EQ(shown.wait_for(testsupport::kWaitBound), std::future_status::ready);
    EXPECT_TRUE(shown.get());
    ASSERT_TRUE(bus.WaitForRequests(2));
    for (const FileManagerBus::Request& request : bus.Requests()) {
        ASSERT_EQ(request.uris.size(), 1u);
        EXPECT_EQ(request.uris[0], FileUriOf(file));
        EXPECT_EQ(request.startupId, "");
    }
    // The address names the file itself: GLib reads it back to the path.
    gchar* back = g_filename_from_uri(FileUriOf(file).c_str(), nullptr, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back), dir.File("odd 'name' [1] \"x\".heic"));
    g_free(back);
    EXPECT_FALSE(fs::exists(xdgOpen.folder / "xdg-open.args")) << "the folder was opened as well";
}

TEST(ShowFileInFolder, WithoutAFileManagerTheFolderOpens)
{
    TempDir dir;
    dir.Put("-n odd; folder/$(x).jpg", "x");
    const std::wstring file = dir.W("-n odd; folder/$(x).jpg");
    struct Case {
        const char* what;
        bool bus;
    };
    for (const Case c : {Case{"a bus without a file manager", true}, Case{"no bus at all", false}}) {
        std::unique_ptr<FileManagerBus> bus;
        std::unique_ptr<EnvOverride> noBus;
        if (c.bus) {
            bus = std::make_unique<FileManagerBus>(false);
            ASSERT_TRUE(bus->Ready());
        } else {
            noBus = std::make_unique<EnvOverride>("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.File("no-bus"));
        }
        RecordingXdgOpen xdgOpen;
        EXPECT_FALSE(AskFileManagerToShow(file)) << c.what;
        std::future<bool> shown = ShowFileInFolder(nullptr, file);
        ASSERT_EQ(shown.wait_for(testsupport::kWaitBound), std::future_status::ready) << c.what;
        EXPECT_FALSE(shown.get()) << c.what;
        ASSERT_TRUE(xdgOpen.WaitForRun()) << c.what;
        // One argument: the folder's absolute path, whatever its characters.
        EXPECT_EQ(xdgOpen.Arguments(), dir.File("-n odd; folder/") + "\n") << c.what;
    }
}

TEST(OpenFolderInShell, OpensAFolderAndTellsAboutAnythingElse)
{
    TempDir dir;
    WriteFile(dir.Path() / "file.jpg", "x");
    FakeEngineUi ui;
    ui.m_translate = true;

    OpenFolderInShell(nullptr, dir.W());
    ASSERT_EQ(ui.m_opened.size(), 1u);
    EXPECT_EQ(ui.m_opened[0], dir.W());
    EXPECT_TRUE(ui.m_tips.empty());

    for (const std::wstring& notFolder : {dir.W("file.jpg"), dir.W("missing")}) {
        ui.m_tips.clear();
        OpenFolderInShell(nullptr, notFolder);
        ASSERT_EQ(ui.m_tips.size(), 1u);
        const TipRequest& tip = ui.m_tips[0];
        EXPECT_EQ(tip.title, L"[提示]");
        EXPECT_EQ(tip.ok, L"[确认]");
        EXPECT_EQ(tip.cancel, L"[取消]");
        EXPECT_EQ(tip.lines, (std::vector<std::wstring>{L"[该输出目录不存在！]", notFolder}));
    }
    EXPECT_EQ(ui.m_opened.size(), 1u);
}
