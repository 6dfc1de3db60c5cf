// The start page: its drop target, drops on the drop area, and the choosers
// behind its buttons.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../main_wnd/app_window_fixture.h"
#include "pages/drop_target.h"
#include "pages/file_drop_handler.h"
#include "pages/img_part.h"
#include "res/names.h"
#include "shell/file_list.h"
#include "wait.h"

using namespace apptest;

namespace {

// Each `OnDropFiles` call is kept as one entry holding all its paths, and the answer is always 0.
class RecordingHandler : public IFileDropHandler {
public:
    int OnDropFiles(const std::vector<std::wstring>& paths) override
    {
        drops.push_back(paths);
        return 0;
    }
    std::vector<std::vector<std::wstring>> drops;
};

} // namespace

TEST(DropTargetTest, EveryDragIsALink)
{
    RecordingHandler handler;
    // The target and data object are created with new and given up with `Release`, as
    // reference-counted objects.
    auto* target = new CDropTarget(&handler);
    auto* data = new SOUI::SDataObject();
    data->SetData(SOUI::kUriListFormat, "file:///tmp/a.heic\r\n");
    SOUI::DROPEFFECT effect = SOUI::DROPEFFECT_NONE;
    EXPECT_EQ(target->DragEnter(data, 0, {}, &effect), S_OK);
    // Enter and over both answer link with no keys pressed and a default point.
    EXPECT_EQ(effect, SOUI::DROPEFFECT_LINK);
    effect = SOUI::DROPEFFECT_NONE;
    EXPECT_EQ(target->DragOver(0, {}, &effect), S_OK);
    EXPECT_EQ(effect, SOUI::DROPEFFECT_LINK);
    EXPECT_EQ(target->DragLeave(), S_OK);
    // Enter, over and leave hand nothing on; only `Drop` reaches the handler.
    EXPECT_TRUE(handler.drops.empty());
    data->Release();
    target->Release();
}

TEST(DropTargetTest, OnlyLocalFilesAreHandedOn)
{
    struct Case {
        const char* name;
        const char* format;
        const char* bytes;
        HRESULT result;
        std::vector<std::wstring> paths;
    };
    // Plain text, a list with no file URIs and an empty list all give `S_FALSE` with no call. The
    // mixed list skips the comment line and the https entry, decodes %20 to a space, and keeps the
    // extension's case.
    const Case cases[] = {
        {"plain text", "text/plain", "/tmp/a.heic", S_FALSE, {}},
        {"web addresses only", SOUI::kUriListFormat, "https://example.com/a.jpg\r\nftp://host/b.png\r\n", S_FALSE, {}},
        {"empty list", SOUI::kUriListFormat, "", S_FALSE, {}},
        {"files among others",
         SOUI::kUriListFormat,
         "# from the file manager\r\nfile:///tmp/a%20b.heic\r\nhttps://example.com/x.jpg\r\nfile:///tmp/c.JPG\r\n",
         S_OK,
         {L"/tmp/a b.heic", L"/tmp/c.JPG"}},
    };
    for (const Case& c : cases) {
        RecordingHandler handler;
        auto* target = new CDropTarget(&handler);
        auto* data = new SOUI::SDataObject();
        data->SetData(c.format, c.bytes);
        SOUI::DROPEFFECT effect = SOUI::DROPEFFECT_NONE;
        EXPECT_EQ(target->Drop(data, 0, {}, &effect), c.result) << c.name;
        // When paths are expected, they arrive together in exactly one handler call.
        if (c.paths.empty()) {
            EXPECT_TRUE(handler.drops.empty()) << c.name;
        } else {
            ASSERT_EQ(handler.drops.size(), 1u) << c.name;
            EXPECT_EQ(handler.drops[0], c.paths) << c.name;
            EXPECT_EQ(effect, SOUI::DROPEFFECT_LINK) << c.name;
        }
        data->Release();
        target->Release();
    }
}

class HomePageTest : public AppWindowTest {
protected:
    // A folder with pictures at two depths and a file that is not one.
    std::filesystem::path MakeFolder()
    {
        // The folder name holds a space, so the drop URI must carry it escaped.
        const std::filesystem::path root = m_dir.Path() / "drop me";
        std::filesystem::create_directories(root / "sub");
        std::ofstream(root / "a.heic") << "x";
        std::ofstream(root / "sub" / "b.jpg") << "x";
        std::ofstream(root / "notes.txt") << "x";
        return root;
    }
    static std::string FileUri(const std::filesystem::path& path)
    {
        std::string uri = "file://";
        for (char ch : path.string())
            uri += ch == ' ' ? std::string("%20") : std::string(1, ch);
        return uri + "\r\n";
    }
    SOUI::CPoint CentreOf(const wchar_t* name) const
    {
        // Updating the window first makes sure the child's rectangle reflects the current layout.
        Main()->UpdateWindow();
        return Main()->FindChildByName(name)->GetWindowRect().CenterPoint();
    }
    std::vector<std::wstring> Pending() const
    {
        std::vector<std::wstring> pending = ctrl->ImgModule().GetPending();
        // The list is sorted so comparisons do not depend on the order files were queued.
        std::sort(pending.begin(), pending.end());
        return pending;
    }
    // The button's command, as a click fires it.
    void Press(const wchar_t* name) { Main()->FindChildByName(name)->FireCommand(); }
    void CountTips()
    {
        // Every modal dialog is counted and closed by a posted `WM_CLOSE`, so the test never
        // blocks on one.
        backend->SetModalHook([this](HWND dialog) {
            ++tips;
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
    }
    int tips = 0;
};

TEST_F(HomePageTest, ADroppedFolderIsImportedWithItsSubfolders)
{
    const std::filesystem::path root = m_dir.Path() / "drop me";
    std::filesystem::create_directories(root / "sub");
    for (const std::filesystem::path& file : {root / "a.pgm", root / "sub" / "b.pgm"}) {
        std::ofstream out(file, std::ios::binary);
        // Each .pgm file is a 4 by 4 binary greymap: the header, then 16 pixel bytes of 0x80, one
        // per pixel.
        out << "P5\n4 4\n255\n" << std::string(16, '\x80');
    }
    std::ofstream(root / "notes.txt") << "x";
    // The analysis dialog runs to its end; the error dialog that follows it
    // (the text file) is closed.
    backend->SetModalHook([this](HWND dialog) {
        // A dialog is closed only once something has been imported. The dialog that opens before
        // that is left to finish on its own.
        if (ctrl->ImgModule().GetCount() > 0)
            PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    // The drop lands on the drop area itself and must be answered with link.
    EXPECT_EQ(backend->InjectDrop(MainHwnd(), FileUri(root), CentreOf(R::name::btn_Drop_add_file)),
              SOUI::DROPEFFECT_LINK);
    // The walk is still running when the drop call returns.
    EXPECT_TRUE(ctrl->ImgModule().Walks().IsWalking()) << "the folder is walked off the UI thread";
    // The walk's files are added and imported once its record arrives.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return ctrl->ImgModule().GetCount() == 2; }));
    // Rows follow the walk order: the top-level file first, then the one in `sub`. The text file
    // is not added.
    const ImageList& rows = ctrl->ImgModule().GetAdapter()->items;
    EXPECT_EQ(rows.At(0)->m_sourcePath, (root / "a.pgm").wstring());
    EXPECT_EQ(rows.At(1)->m_sourcePath, (root / "sub" / "b.pgm").wstring());
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(PartMgr()->GetCurIndex(), 1) << "the start page switched to the conversion page";
}

TEST_F(HomePageTest, DropsOutsideTheDropAreaAreNotTaken)
{
    const std::filesystem::path folder = MakeFolder();
    // A drop on the add-folder button lies outside the drop area, so it gets no effect and queues
    // nothing.
    EXPECT_EQ(backend->InjectDrop(MainHwnd(), FileUri(folder), CentreOf(R::name::btn_add_dir)), SOUI::DROPEFFECT_NONE);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(HomePageTest, ADropDuringAConversionIsRefused)
{
    const std::filesystem::path folder = MakeFolder();
    // The running flag is removed again at the end so later code sees an idle controller.
    ctrl->Add(BLL_FLAG_BATCH_RUNNING);
    CountTips();
    backend->InjectDrop(MainHwnd(), FileUri(folder), CentreOf(R::name::btn_Drop_add_file));
    backend->Pump();
    // The refusal shows exactly one tip and leaves nothing queued, added or walking.
    EXPECT_EQ(tips, 1) << "the busy tip";
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(ctrl->ImgModule().GetAdapter()->items.Size(), 0u);
    EXPECT_FALSE(ctrl->ImgModule().Walks().IsWalking());
    // Both pages answer a refused drop with 1, after the tip.
    for (int index : {0, 1}) {
        auto* page = dynamic_cast<IFileDropHandler*>(PartMgr()->GetPage(index));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->OnDropFiles({folder.wstring()}), 1) << index;
    }
    EXPECT_EQ(tips, 3);
    ctrl->Remove(BLL_FLAG_BATCH_RUNNING);
}

TEST_F(HomePageTest, TheDropAreaOpensTheSameChooserAsAddFiles)
{
    const std::filesystem::path folder = MakeFolder();
    // Answers are used in call order. The first chooser returns one file and the other two return
    // nothing.
    desktop.answers = {std::vector<std::wstring>{(folder / "a.heic").wstring()}, std::nullopt, std::nullopt};
    Press(R::name::btn_add_file);
    Press(R::name::btn_Drop_add_file);
    Press(R::name::btn_add_dir);
    ASSERT_EQ(desktop.calls.size(), 3u);
    // The calls come in press order: add file, then the drop area, then add folder.
    const ScriptedDesktop::Call& files = desktop.calls[0];
    const ScriptedDesktop::Call& drop = desktop.calls[1];
    EXPECT_FALSE(files.folders);
    EXPECT_TRUE(files.multiple);
    EXPECT_EQ(drop.folders, files.folders);
    EXPECT_EQ(drop.multiple, files.multiple);
    EXPECT_EQ(drop.title, files.title);
    ASSERT_EQ(drop.filters.size(), files.filters.size());
    // Filters are compared by their patterns only.
    for (std::size_t i = 0; i < files.filters.size(); ++i)
        EXPECT_EQ(drop.filters[i].patterns, files.filters[i].patterns);
    EXPECT_TRUE(desktop.calls[2].folders);
    EXPECT_TRUE(desktop.calls[2].multiple);
    // What the first chooser gave waits for import.
    EXPECT_EQ(Pending(), (std::vector<std::wstring>{(folder / "a.heic").wstring()}));
}

TEST_F(HomePageTest, ASecondActivationDoesNotSubscribeAgain)
{
    // Home is activated again twice. If each activation subscribed anew, one press would open more
    // than one chooser.
    PartMgr()->SwitchPart(1);
    PartMgr()->SwitchPart(0);
    PartMgr()->SwitchPart(0);
    Press(R::name::btn_add_file);
    EXPECT_EQ(desktop.calls.size(), 1u) << "one click, one chooser";
    // The drop area still has one target.
    SOUI::SWindow* area = Main()->FindChildByName(R::name::btn_Drop_add_file);
    // The drop area must still have a registered drop target.
    EXPECT_NE(Main()->GetDropTarget()->GetDropTarget(area->GetSwnd()), nullptr);
}
