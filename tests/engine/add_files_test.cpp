// Adding files: the path test, the choosers and their start folders, folder
// scans, drops and the import through the real analysis.

#include <clocale>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

#include "controller/folder_scan.h"
#include "controller_harness.h"
#include "image_fixtures.h"

namespace ctrltest {
namespace {

// Fixture that drives the controller through Call, whose thread the tests treat as the UI thread,
// and keeps input files in a temporary folder that each test fills itself.
class AddFilesTest : public ControllerFixture {
protected:
    // Reads inside Call so the pending list is copied on the thread that changes it.
    std::vector<std::wstring> Pending()
    {
        std::vector<std::wstring> pending;
        Call([&] { pending = Ctrl().ImgModule().GetPending(); });
        return pending;
    }
    // Collects each list item's source path in list order; tests that check order rely on this,
    // the others sort first.
    std::vector<std::wstring> Listed()
    {
        std::vector<std::wstring> listed;
        Call([&] {
            for (std::uint64_t i = 0; i < List().items.Size(); ++i)
                listed.push_back(List().items.At(i)->m_sourcePath);
        });
        return listed;
    }
    // Waits until the posted imports have run to their end, then checks the
    // dialogs they showed.
    void WaitImport(int analyDialogs, std::size_t errorDialogs, int imports = 1)
    {
        // The count must match exactly, so an extra import fails the wait. The dialog counts are
        // read only after it, once their imports are done.
        ASSERT_TRUE(WaitFor([&] { return m_shell.main->imports.load() == imports; }));
        EXPECT_EQ(m_shell.analyDialogs.load(), analyDialogs);
        EXPECT_EQ(m_shell.ErrorDialogs().size(), errorDialogs);
    }

    TempDir m_files;
};

TEST_F(AddFilesTest, EachPathIsAcceptedOrBecomesAnErrorRowWithItsCode)
{
    WritePgm(m_files.Path() / "listed.pgm", 4, 4);
    auto listed = std::make_shared<CIImage>(m_files.W("listed.pgm"));
    struct Case {
        std::wstring path;
        int result;
    };
    const std::vector<Case> cases = {
        {m_files.W("IMG_0001.HEIC"), ADD_PATH_ACCEPTED},  {m_files.W("photo.JpG"), ADD_PATH_ACCEPTED},
        {m_files.W("notes.txt"), ADD_PATH_NOT_INPUT},     {m_files.W("no_extension"), ADD_PATH_NOT_INPUT},
        {m_files.W("my.photos/IMG"), ADD_PATH_NOT_INPUT}, {m_files.W("listed.pgm"), ADD_PATH_LISTED},
    };
    Call([&] {
        // The file is put in the list first, so its AddPath call gives ADD_PATH_LISTED instead of
        // being accepted.
        List().items.Insert(listed->m_sourcePath, listed);
        for (const auto& c : cases)
            EXPECT_EQ(Ctrl().ImgModule().AddPath(c.path), c.result) << UnicodeToUtf8(c.path);
        const CAdtrError& errors = *Ctrl().ImgModule().GetErrorList();
        // The three rows come from notes.txt, no_extension and my.photos/IMG, so a dot in a folder
        // name does not count as the file's extension.
        EXPECT_EQ(errors.GetEntries(ERROR_CODE_FORMAT).size(), 3u);
        EXPECT_EQ(errors.GetEntries(ERROR_CODE_EXISTS), std::vector<std::wstring>{m_files.W("listed.pgm")});
        EXPECT_EQ(Ctrl().ImgModule().GetPending(),
                  (std::vector<std::wstring>{m_files.W("IMG_0001.HEIC"), m_files.W("photo.JpG")}));
        Ctrl().ImgModule().GetErrorList()->Clear();
    });
}

TEST_F(AddFilesTest, DroppedFolderQueuesImagesAndReportsOthersAfterTheAnalysis)
{
    // One image at the top and two in a subfolder, beside two text files (one hidden), cover both
    // the recursion and the rejection.
    fs::create_directories(m_files.Path() / "drop/sub");
    for (const char* name : {"drop/one.pgm", "drop/sub/two.pgm", "drop/sub/three.pgm"})
        WritePgm(m_files.Path() / name, 8, 6);
    WriteFile(m_files.Path() / "drop/sub/readme.txt", "text");
    WriteFile(m_files.Path() / "drop/sub/.hidden.txt", "text");
    Call([&] { EXPECT_TRUE(Ctrl().AddDropFiles({m_files.W("drop")})) << "rejections come with the import"; });
    WaitImport(1, 1);
    auto listed = Listed();
    // Sorted because only which files were listed is checked here; order is tested in the next
    // test.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::wstring>{m_files.W("drop/one.pgm"), m_files.W("drop/sub/three.pgm"),
                                                 m_files.W("drop/sub/two.pgm")}));
    const auto dialog = m_shell.ErrorDialogs().front();
    EXPECT_EQ(dialog.mode, ERROR_MODE_IMPORT);
    ASSERT_EQ(dialog.rows.size(), 3u);
    EXPECT_TRUE(dialog.rows[0].header);
    EXPECT_EQ(dialog.rows[0].code, ERROR_CODE_FORMAT);
    EXPECT_EQ(m_shell.partMgr.load()->current, 1u) << "a listed file shows the conversion page";
    // The import takes every pending path, so none is left afterwards.
    EXPECT_TRUE(Pending().empty());
}

// A folder is walked on a thread of its own: the UI thread answers while the
// walk waits, and the files found come in the order the drops were made.
TEST_F(AddFilesTest, DroppedFoldersAreWalkedOffTheUiThreadInDropOrder)
{
    fs::create_directories(m_files.Path() / "big");
    WritePgm(m_files.Path() / "big/a.pgm", 4, 4);
    WritePgm(m_files.Path() / "big/b.pgm", 4, 4);
    WritePgm(m_files.Path() / "c.pgm", 4, 4);
    // entered tells the test that a walk has begun. release, shared so that every hook call can
    // wait on it, holds all walks until the test lets them go.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    std::mutex lock;
    std::set<std::thread::id> walkers;
    Call([&] {
        // The hook runs at each entry a walk meets and records the thread it ran on. released is
        // copied into the lambda, so every call waits on its own shared_future copy.
        Ctrl().ImgModule().Walks().SetEntryHook([&, released](const std::wstring&) {
            {
                std::lock_guard guard(lock);
                walkers.insert(std::this_thread::get_id());
            }
            // exchange lets only the first entry set entered; a second set_value on the same
            // promise would throw std::future_error.
            if (first.exchange(false))
                entered.set_value();
            released.wait();
        });
        EXPECT_TRUE(Ctrl().AddDropFiles({m_files.W("big")}));
        // This plain file is dropped after the folder and is expected last, behind the folder's
        // files.
        Ctrl().AddDropFiles({m_files.W("c.pgm")});
    });
    // The 30 s bound turns a walk that never starts into a failure instead of a hang.
    ASSERT_EQ(entered.get_future().wait_for(30s), std::future_status::ready);
    std::thread::id ui;
    Call([&] {
        ui = std::this_thread::get_id();
        // This Call runs while the walk is blocked in the hook, so the walk is not on Call's
        // thread.
        EXPECT_TRUE(Ctrl().ImgModule().GetPending().empty()) << "nothing is added before its walk ends";
        EXPECT_TRUE(Ctrl().ImgModule().Walks().IsWalking());
    });
    // Released before waiting for the list; otherwise the hook would hold the walk until the wait
    // gives up.
    release.set_value();
    ASSERT_TRUE(WaitFor([&] { return Listed().size() == 3; }));
    EXPECT_EQ(Listed(),
              (std::vector<std::wstring>{m_files.W("big/a.pgm"), m_files.W("big/b.pgm"), m_files.W("c.pgm")}));
    // The walker threads wrote the set under this same lock.
    std::lock_guard guard(lock);
    EXPECT_EQ(walkers.count(ui), 0u) << "no walk ran on the UI thread";
}

// Files a walk finds while a batch runs wait for the batch's end, as an add
// would be refused then; they come in in slices.
TEST_F(AddFilesTest, WalkedFilesWaitForTheBatchToEnd)
{
    fs::create_directories(m_files.Path() / "drop");
    for (int i = 0; i < 5; ++i)
        WritePgm(m_files.Path() / ("drop/" + std::to_string(i) + ".pgm"), 4, 4);
    Call([&] {
        Ctrl().ImgModule().Walks().SetSlice(0ms);
        Ctrl().AddDropFiles({m_files.W("drop")});
        // A batch starts before the walk is handed over.
        Ctrl().Add(BLL_FLAG_BATCH_RUNNING);
    });
    // The walk itself ends; its files are held back.
    ASSERT_TRUE(WaitFor([&] {
        bool walked = false;
        Call([&] { walked = Ctrl().ImgModule().Walks().HasWalked(); });
        return walked;
    }));
    Call([] {}); // the hand-over record, refused by the gate
    Call([&] {
        EXPECT_TRUE(Ctrl().ImgModule().GetPending().empty());
        EXPECT_TRUE(Ctrl().ImgModule().Walks().IsWalking());
        // Ending the batch lets the held files in; WaitImport then expects exactly one import, one
        // analysis dialog and no error dialog.
        Ctrl().OnBatchEnd();
    });
    WaitImport(1, 0);
    EXPECT_EQ(Listed().size(), 5u);
}

TEST_F(AddFilesTest, DropOfOnlyRejectedFilesShowsTheErrorDialogAtOnce)
{
    WriteFile(m_files.Path() / "a.txt", "x");
    Call([&] { Ctrl().AddDropFiles({m_files.W("a.txt")}); });
    WaitImport(0, 1);
    EXPECT_EQ(m_shell.ErrorDialogs()[0].rows.size(), 2u);
    // Nothing was listed, so the page stays at 0 instead of moving to the conversion page.
    EXPECT_EQ(m_shell.partMgr.load()->current, 0u);
}

TEST_F(AddFilesTest, SameFileDroppedTwiceIsAnalysedTwiceAndListedOnce)
{
    WritePgm(m_files.Path() / "a.pgm", 4, 4);
    // Both drops are walked before either import runs.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Call([&] {
        // Every entry blocks until release, so both drops are queued before either walk can
        // finish.
        Ctrl().ImgModule().Walks().SetEntryHook([released](const std::wstring&) { released.wait(); });
        Ctrl().AddDropFiles({m_files.W("a.pgm")});
        Ctrl().AddDropFiles({m_files.W("a.pgm")});
    });
    release.set_value();
    ASSERT_TRUE(WaitFor([&] { return m_shell.main->imports.load() >= 1; }));
    // Each drop ends in its own import, so the one file is imported twice yet listed once.
    ASSERT_TRUE(WaitFor([&] { return m_shell.main->imports.load() == 2; }));
    EXPECT_GE(m_shell.analyDialogs.load(), 1);
    EXPECT_EQ(Listed(), std::vector<std::wstring>{m_files.W("a.pgm")});
}

TEST_F(AddFilesTest, PathsAddedWhileAnImportRunsWaitForTheNextImport)
{
    WritePgm(m_files.Path() / "a.pgm", 4, 4);
    WritePgm(m_files.Path() / "b.pgm", 4, 4);
    // The hook adds b.pgm while a.pgm is being analysed; b.pgm stays pending instead of joining
    // the running import.
    m_shell.duringAnalysis = [&] { Ctrl().ImgModule().AddPath(m_files.W("b.pgm")); };
    Call([&] { Ctrl().AddDropFiles({m_files.W("a.pgm")}); });
    WaitImport(1, 0);
    // Cleared so that later analyses no longer run the hook.
    m_shell.duringAnalysis = nullptr;
    EXPECT_EQ(Listed(), std::vector<std::wstring>{m_files.W("a.pgm")});
    EXPECT_EQ(Pending(), std::vector<std::wstring>{m_files.W("b.pgm")});
}

TEST_F(AddFilesTest, UnreadableImageBecomesCodeTwoAndLongPathsStayWhole)
{
    // A folder path well beyond 260 characters.
    fs::path deep = m_files.Path();
    // Six names of 60 letters add 6 × 61 = 366 characters with their separators, on top of the
    // temporary root.
    for (int i = 0; i < 6; ++i)
        deep /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(deep);
    WritePgm(deep / "deep.pgm", 4, 4);
    // broken.jpg has an accepted extension but no image data, so it fails only in the analysis.
    WriteFile(m_files.Path() / "broken.jpg", "not an image");
    // Checked so the case keeps testing a long path whatever the temporary root is.
    ASSERT_GT(W(deep / "deep.pgm").size(), 360u);
    Call([&] { Ctrl().AddDropFiles({W(deep / "deep.pgm"), m_files.W("broken.jpg")}); });
    WaitImport(1, 1);
    EXPECT_EQ(Listed(), std::vector<std::wstring>{W(deep / "deep.pgm")});
    // rows[0] is the header; the broken file comes second, with the parse code and its full path.
    const auto rows = m_shell.ErrorDialogs()[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].code, ERROR_CODE_PARSE);
    EXPECT_EQ(rows[1].text, m_files.W("broken.jpg"));
}

TEST_F(AddFilesTest, FileChooserOffersTheTypesAndRemembersTheFolder)
{
    fs::create_directories(m_files.Path() / "in");
    WritePgm(m_files.Path() / "in/a.pgm", 4, 4);
    // Answers are used in order: one file for the first AddFiles, an empty choice for the second.
    m_shell.Chosen({m_files.W("in/a.pgm")});
    m_shell.Chosen({});
    Call([&] {
        EXPECT_EQ(Ctrl().AddFiles(), 1);
        // The chosen file's folder is stored with a trailing separator, and the second chooser
        // starts there.
        EXPECT_EQ(Ctrl().Param().m_inputDir, m_files.W("in") + L"/");
    });
    WaitImport(1, 0);
    Call([&] { EXPECT_EQ(Ctrl().AddFiles(), 0) << "nothing chosen"; });
    ASSERT_EQ(m_shell.choosers.size(), 2u);
    const ChooserRequest& first = m_shell.choosers[0];
    EXPECT_EQ(first.options, 0x1240u);
    ASSERT_EQ(first.types.size(), 5u);
    EXPECT_EQ(first.types[0].name, L"All Support");
    // Only the start and the trailing ';' of the combined pattern are checked, not its whole list.
    EXPECT_EQ(first.types[0].pattern.rfind(L"*.aai;*.art;*.arw;", 0), 0u);
    EXPECT_EQ(first.types[0].pattern.back(), L';');
    EXPECT_EQ(first.types[2].pattern, L"*.png;*.png8;*.png24;*.png32;*.png48;*.png64");
    EXPECT_EQ(m_shell.choosers[1].startFolder, m_files.W("in") + L"/");
}

TEST_F(AddFilesTest, FolderChooserCancelIsSilentAndAnEmptyChoiceIsReported)
{
    fs::create_directories(m_files.Path() / "empty");
    fs::create_directories(m_files.Path() / "texts");
    WriteFile(m_files.Path() / "texts/a.txt", "x");
    // Four answers for four AddFolder calls, in order: cancel, empty choice, empty folder, folder
    // of text files.
    m_shell.Cancelled();
    m_shell.Chosen({});
    m_shell.Chosen({m_files.W("empty")});
    m_shell.Chosen({m_files.W("texts")});
    Call([&] {
        // AddFolder returns 1 in every one of these cases, so the outcome is read from the tips
        // and imports instead.
        EXPECT_EQ(Ctrl().AddFolder(), 1);
        EXPECT_TRUE(m_engineUi.m_tips.empty()) << "a cancel says nothing";
        EXPECT_EQ(Ctrl().AddFolder(), 1);
        ASSERT_EQ(m_engineUi.m_tips.size(), 1u) << "nothing chosen";
        EXPECT_EQ(Ctrl().AddFolder(), 1);
    });
    // The empty folder is walked off the UI thread; its tip follows the walk.
    ASSERT_TRUE(WaitFor([&] {
        // Starts at true so the wait goes on until a Call has actually read the walk state.
        bool walking = true;
        Call([&] { walking = Ctrl().ImgModule().Walks().IsWalking(); });
        return !walking;
    }));
    Call([&] {
        ASSERT_EQ(m_engineUi.m_tips.size(), 2u);
        EXPECT_EQ(m_engineUi.m_tips[1].lines, std::vector<std::wstring>{L"无法导入空文件夹，请检查文件夹内容"});
        EXPECT_TRUE(m_engineUi.m_tips[1].cancel.empty());
        EXPECT_EQ(Ctrl().AddFolder(), 1);
    });
    ASSERT_TRUE(WaitFor([&] { return m_shell.main->imports.load() == 2; })) << "both imports ran";
    Call([&] {
        EXPECT_EQ(m_engineUi.m_tips.size(), 2u) << "a folder of other files is no empty folder";
        // The stored input folder is the chosen folder's parent with a trailing separator, and the
        // fourth chooser starts there.
        EXPECT_EQ(Ctrl().Param().m_inputDir, m_files.W("") + L"/");
    });
    EXPECT_EQ(m_shell.choosers[0].options, 0x1260u);
    EXPECT_EQ(m_shell.choosers[3].startFolder, m_files.W("") + L"/");
}

TEST_F(AddFilesTest, OutputFolderChooserKeepsTheRootAndDropsOneTrailingSeparator)
{
    struct Case {
        ChooserResult answer;
        std::int32_t result;
        std::wstring stored;
    };
    // The cases run in order and share state: the cancel and empty cases expect the value stored
    // by the second case to stay.
    const std::vector<Case> cases = {
        {{ChooserEnd::Chosen, {L"/"}}, 1, L"/"},
        {{ChooserEnd::Chosen, {m_files.W("out") + L"/"}}, 1, m_files.W("out")},
        {{ChooserEnd::Cancelled, {}}, 0, m_files.W("out")},
        {{ChooserEnd::Chosen, {}}, 0, m_files.W("out")},
    };
    // Set first so each case can check that choosing a folder leaves the output mode unchanged.
    Call([&] { Ctrl().Param().m_outputMode = OUTPUT_MODE_BESIDE_SOURCE; });
    for (const auto& c : cases) {
        m_shell.chooserAnswers.push_back(c.answer);
        Call([&] {
            EXPECT_EQ(Ctrl().ImgModule().ChooseOutDir(), c.result);
            EXPECT_EQ(Ctrl().Param().m_outputDir, c.stored);
            EXPECT_EQ(Ctrl().Param().m_outputMode, OUTPUT_MODE_BESIDE_SOURCE);
        });
    }
    EXPECT_EQ(m_shell.choosers[0].options, 0x860u);
}

TEST(FolderScan, LinkLoopsEndAndEveryFileIsMetOnce)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "a/b");
    WriteFile(dir.Path() / "a/one.jpg", "1");
    WriteFile(dir.Path() / "a/b/two.jpg", "2");
    // loop points back to a from inside it, and up points at the root holding a, so a scan that
    // followed links blindly would never end.
    fs::create_directory_symlink(dir.Path() / "a", dir.Path() / "a/b/loop");
    fs::create_directory_symlink(dir.Path(), dir.Path() / "a/up");
    std::vector<std::wstring> met;
    ScanFolderTree(dir.W("a"), [&](const std::wstring& path) { met.push_back(path); });
    std::sort(met.begin(), met.end());
    // Sorted, a/b/two.jpg comes before a/one.jpg because 'b' < 'o'; neither file appears again
    // through the links.
    EXPECT_EQ(met, (std::vector<std::wstring>{dir.W("a/b/two.jpg"), dir.W("a/one.jpg")}));
}

// A folder's files come in the file manager's order, whatever order the
// file system keeps them in (ext4 hands them out by hash): by name without
// regard to case, digits by their value, each subfolder where its name falls.
TEST(FolderScan, FilesComeByNameWithNumbersByValue)
{
    // The user's locale decides how letters fold, as it does for the file manager.
    const std::string saved = std::setlocale(LC_COLLATE, nullptr);
    // The test stops here, before anything is changed, when the locale is missing, so nothing
    // needs restoring.
    ASSERT_NE(std::setlocale(LC_COLLATE, "de_DE.UTF-8"), nullptr) << "the test needs the de_DE.UTF-8 locale";
    const struct {
        const char* what;
        std::vector<std::string> created; // in the order they are made
        std::vector<std::string> expected;
    } cases[] = {
        {"numbers by value",
         {"img10.jpg", "img2.jpg", "img1.jpg", "img100.jpg", "img9.jpg"},
         {"img1.jpg", "img2.jpg", "img9.jpg", "img10.jpg", "img100.jpg"}},
        {"case does not split the names",
         {"b.png", "B2.png", "a.png", "A1.png", "c.png"},
         {"a.png", "A1.png", "b.png", "B2.png", "c.png"}},
        {"a number after a longer prefix",
         {"photo 12.heic", "photo 3.heic", "photo.heic", "photo 3a.heic"},
         {"photo.heic", "photo 3.heic", "photo 3a.heic", "photo 12.heic"}},
        {"subfolders where their names fall",
         {"z.jpg", "d10/x.jpg", "d2/y.jpg", "d2/x.jpg", "a.jpg"},
         {"a.jpg", "d2/x.jpg", "d2/y.jpg", "d10/x.jpg", "z.jpg"}},
    };
    // Each case gets its own temporary folder, so names from one case never mix into another.
    for (const auto& c : cases) {
        TempDir dir;
        for (const auto& name : c.created) {
            // Names with a folder part, such as d2/x.jpg, need their subfolder made first.
            fs::create_directories((dir.Path() / "top" / name).parent_path());
            WriteFile(dir.Path() / "top" / name, "x");
        }
        std::vector<std::wstring> met;
        ScanFolderTree(dir.W("top"), [&](const std::wstring& path) { met.push_back(path); });
        std::vector<std::wstring> expected;
        for (const auto& name : c.expected)
            expected.push_back(dir.W("top/" + name));
        EXPECT_EQ(met, expected) << c.what;
    }
    // Restores the collation the process had before; failed EXPECTs do not leave the function, so
    // this always runs.
    std::setlocale(LC_COLLATE, saved.c_str());
}

} // namespace
} // namespace ctrltest
