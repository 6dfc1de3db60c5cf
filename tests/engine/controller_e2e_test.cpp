// The whole road without a window: files come in by folder and by drop, the
// real analysis lists them, a batch converts them with the real imaging
// library on the real pools, a row is stopped and converted again, and the
// batch ends show their dialogs. Closing during a batch ends cleanly.

#include <algorithm>
#include <map>
#include <set>

#include "controller_harness.h"
#include "image_fixtures.h"
#include "named_pipe.h"
#include "tables/format_table.h"

namespace ctrltest {
namespace {

using testsupport::MakeNamedPipe;
using testsupport::WaitForUnblocking;

class ControllerE2E : public ControllerFixture {
protected:
    void UsePng(int threads)
    {
        Call([&] {
            CImgParam& param = Ctrl().Param();
            param.m_formatName = L"PNG";
            param.m_formatId = FindImgFormat(L"png").id;
            param.m_outputMode = OUTPUT_MODE_FOLDER;
            param.m_outputDir = m_files.W("out");
            param.m_subfolder = false;
            param.m_threadCount = threads;
        });
    }
    std::map<fs::path, std::string> Snapshot(const fs::path& root)
    {
        std::map<fs::path, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files[entry.path()] = ReadFile(entry.path());
        return files;
    }
    std::vector<fs::path> Outputs()
    {
        std::vector<fs::path> files;
        if (fs::exists(m_files.Path() / "out"))
            for (const auto& entry : fs::directory_iterator(m_files.Path() / "out"))
                files.push_back(entry.path());
        return files;
    }
    bool Idle()
    {
        bool idle = false;
        Call([&] { idle = Ctrl().GetFlags() == 0 && !Ctrl().ImgModule().IsBusy(BUSY_EITHER); });
        return idle;
    }

    TempDir m_files;
};

TEST_F(ControllerE2E, FolderAndDropImportThenBatchWithStopRetryAndBothDialogs)
{
    // 30 images in nested folders; titles repeat across folders.
    for (int i = 0; i < 30; ++i) {
        const fs::path folder = m_files.Path() / "src" / ("d" + std::to_string(i % 3)) / (i % 2 ? "deep/er" : "");
        fs::create_directories(folder);
        WritePgm(folder / ("img" + std::to_string(i % 10) + ".pgm"), 40 + i, 30);
    }
    // A file that the user deletes after adding it: its conversion fails.
    fs::create_directories(m_files.Path() / "other");
    WritePgm(m_files.Path() / "other/gone.pgm", 16, 16);
    WritePgm(m_files.Path() / "other/big.pgm", 1600, 1200);
    WriteFile(m_files.Path() / "other/file.xyz", "unknown");
    WriteFile(m_files.Path() / "other/broken.jpg", "not a jpeg");
    auto sourcesBefore = Snapshot(m_files.Path());

    // By folder: all 30 listed, no error rows.
    m_shell.Chosen({m_files.W("src")});
    Call([&] { EXPECT_EQ(Ctrl().AddFolder(), 1); });
    ASSERT_TRUE(WaitFor([&] { return m_shell.main->imports.load() == 1; }));
    Call([&] { EXPECT_EQ(List().items.Size(), 30u); });
    EXPECT_TRUE(m_shell.ErrorDialogs().empty());

    // By drop: a duplicate, an unknown extension, an unreadable image and two more images.
    const std::wstring duplicate = m_files.W("src/d0/img0.pgm");
    Call([&] {
        Ctrl().AddDropFiles({duplicate, m_files.W("other/file.xyz"), m_files.W("other/broken.jpg"),
                             m_files.W("other/gone.pgm"), m_files.W("other/big.pgm")});
    });
    ASSERT_TRUE(WaitFor([&] { return m_shell.main->imports.load() == 2; }));
    ASSERT_EQ(m_shell.ErrorDialogs().size(), 1u);
    {
        const auto rows = m_shell.ErrorDialogs()[0].rows;
        std::map<int, std::vector<std::wstring>> byCode;
        for (const auto& row : rows)
            if (!row.header)
                byCode[row.code].push_back(row.text);
        EXPECT_EQ(byCode[ERROR_CODE_FORMAT], std::vector<std::wstring>{m_files.W("other/file.xyz")});
        EXPECT_EQ(byCode[ERROR_CODE_EXISTS], std::vector<std::wstring>{duplicate});
        EXPECT_EQ(byCode[ERROR_CODE_PARSE], std::vector<std::wstring>{m_files.W("other/broken.jpg")});
        EXPECT_EQ(rows.size(), 6u);
    }
    std::shared_ptr<CIImage> big;
    Call([&] {
        ASSERT_EQ(List().items.Size(), 32u);
        big = List().Find(m_files.W("other/big.pgm"));
    });
    ASSERT_TRUE(big);
    fs::remove(m_files.Path() / "other/gone.pgm");
    sourcesBefore.erase(m_files.Path() / "other/gone.pgm");

    // The batch: the big file is stopped at once and comes back to waiting.
    UsePng(4);
    Call([&] {
        // Every row queued in one go, however slow the machine: the big
        // row, listed last, shows its stop button at once.
        Ctrl().SetQueueSlice(std::chrono::seconds(60));
        Ctrl().StartOrStopAll();
        ASSERT_EQ(big->m_state.load(), IMG_STATE_CONVERTING);
        Ctrl().ProcessItem(big, big->m_state.load());
        // Cancelling while it runs; a task still waiting reports at once.
        const int state = big->m_state.load();
        EXPECT_TRUE(state == IMG_STATE_CANCELLING || state == IMG_STATE_WAITING) << state;
    });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.ErrorDialogs().size() == 2; }));
    EXPECT_EQ(big->m_state.load(), IMG_STATE_WAITING);
    const auto failed = m_shell.ErrorDialogs()[1];
    EXPECT_EQ(failed.mode, ERROR_MODE_CONVERT);
    EXPECT_EQ(failed.successes, 30);
    ASSERT_EQ(failed.rows.size(), 2u);
    EXPECT_EQ(failed.rows[1].code, ERROR_CODE_MISSING) << "the file was deleted, not damaged";
    EXPECT_EQ(failed.rows[1].text, m_files.W("other/gone.pgm"));
    EXPECT_EQ(m_shell.successDialogs.load(), 0);
    EXPECT_EQ(Outputs().size(), 30u);

    // The stopped row converts again on its own; no failure, so the success dialog.
    Call([&] { Ctrl().ProcessItem(big, big->m_state.load()); });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.successDialogs.load() == 1; }));
    EXPECT_EQ(big->m_state.load(), IMG_STATE_DONE);
    EXPECT_EQ(m_shell.ErrorDialogs().size(), 2u);

    // 31 distinct PNG files, each a whole image; no source file changed.
    const auto outputs = Outputs();
    EXPECT_EQ(outputs.size(), 31u);
    std::set<std::string> names;
    for (const auto& file : outputs) {
        names.insert(file.filename().string());
        EXPECT_EQ(file.extension(), ".png");
        EXPECT_TRUE(ReadFacts(file).readable) << file;
    }
    EXPECT_EQ(names.size(), outputs.size());
    EXPECT_EQ(ReadFacts(m_files.Path() / "out/big.png").width, 1600);
    for (const auto& [path, bytes] : sourcesBefore)
        EXPECT_EQ(ReadFile(path), bytes) << path;
}

TEST_F(ControllerE2E, ClosingDuringABatchStopsWithoutAHangAndLeavesNoPartialOutput)
{
    fs::create_directories(m_files.Path() / "src");
    std::vector<std::shared_ptr<CIImage>> rows;
    for (int i = 0; i < 8; ++i) {
        const fs::path path = m_files.Path() / "src" / ("p" + std::to_string(i) + ".pgm");
        WritePgm(path, 1800, 1400);
        rows.push_back(std::make_shared<CIImage>(W(path)));
    }
    UsePng(2);
    Call([&] {
        for (const auto& row : rows)
            List().items.Insert(row->m_sourcePath, row);
        Ctrl().StartOrStopAll();
    });
    // Close while the first files are being written.
    ASSERT_TRUE(WaitFor([&] { return rows[0]->m_progress->load() > 0; }));
    m_engineUi.m_answers = {TIP_END_OK};
    PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return m_loopEnded.load(); })) << "the close hung";
    EXPECT_EQ(m_shell.main->closeQuestions.load(), 1);
    EXPECT_EQ(m_shell.successDialogs.load(), 0);
    // Whatever was written is whole; nothing half-written stays.
    for (const auto& file : Outputs()) {
        const ImageFacts facts = ReadFacts(file);
        EXPECT_TRUE(facts.readable) << file;
        EXPECT_EQ(facts.width, 1800) << file;
    }
}

// Opening a named pipe for reading waits for a writer; one with a picture's
// name, found in a dropped folder, used to hang the analysis for ever.
TEST_F(ControllerE2E, APipeWithAPictureNameIsAnErrorRowAndTheRestConverts)
{
    fs::create_directories(m_files.Path() / "src");
    const fs::path pipe = m_files.Path() / "src/photo.jpg";
    MakeNamedPipe(pipe);
    WritePgm(m_files.Path() / "src/a.pgm", 20, 10);
    WritePgm(m_files.Path() / "b.pgm", 30, 10);
    fs::create_symlink("b.pgm", m_files.Path() / "link.pgm");
    Call([&] { Ctrl().AddDropFiles({m_files.W("src"), m_files.W("link.pgm")}); });
    ASSERT_TRUE(WaitForUnblocking(pipe, [&] { return m_shell.main->imports.load() == 1; }));
    ASSERT_EQ(m_shell.ErrorDialogs().size(), 1u);
    const auto rows = m_shell.ErrorDialogs()[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, ERROR_CODE_NOT_REGULAR);
    EXPECT_EQ(rows[0].text, L"不是普通文件（管道、设备或套接字）");
    EXPECT_EQ(rows[1].text, W(pipe));

    UsePng(2);
    Call([&] {
        EXPECT_EQ(List().items.Size(), 2u);
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.successDialogs.load() == 1; }));
    EXPECT_EQ(ReadFacts(m_files.Path() / "out/a.png").width, 20);
    EXPECT_EQ(ReadFacts(m_files.Path() / "out/link.png").width, 30);
}

// Failures of different kinds used to read alike ("Conversion Error"): the
// error list now groups each file under the words of its kind, at the batch's
// end and when files are added.
TEST_F(ControllerE2E, EachKindOfFailureReadsInItsOwnWords)
{
    struct Case {
        const char* kind;
        const char* name;
        std::string bytes;
        int code;
        std::wstring text;   // the group's header, as the list holds it
        int importCode = -1; // when the analysis files it elsewhere
    };
    const std::string svgHead = "<svg xmlns='http://www.w3.org/2000/svg' ";
    const Case cases[] = {
        {"deleted after it was added", "gone.pgm", "", ERROR_CODE_MISSING, L"文件不存在（已被移动或删除）"},
        {"corrupt", "broken.jpg", std::string("\xFF\xD8\xFF\xE0 not a jpeg at all", 22), ERROR_CODE_PARSE, L"解析失败"},
        {"too large a picture", "huge.pgm", "P5\n65001 1\n255\n" + std::string(65001, '\x80'), ERROR_CODE_DIMENSION,
         L"导入文件宽或高大于7000像素"},
        {"too large an SVG document", "huge.svg", svgHead + "width='100000' height='100000'/>", ERROR_CODE_SVG_SIZE,
         L"导入的SVG格式不能超过90M"},
        {"content of no format the extension names", "notes.pgm", "plain words, no picture", ERROR_CODE_PARSE,
         L"解析失败"},
        {"content of another format than its name says", "grey.png", "P5\n8 8\n255\n" + std::string(64, '\x80'),
         ERROR_CODE_FORMAT, L"不兼容该文件格式", ERROR_CODE_PARSE},
    };
    // Listed as the analysis would list them, then changed on disk.
    std::vector<std::shared_ptr<CIImage>> rows;
    for (const Case& c : cases) {
        WritePgm(m_files.Path() / c.name, 8, 8);
        rows.push_back(std::make_shared<CIImage>(m_files.W(c.name)));
        if (c.bytes.empty())
            fs::remove(m_files.Path() / c.name);
        else
            WriteFile(m_files.Path() / c.name, c.bytes);
    }
    UsePng(2);
    Call([&] {
        for (const auto& row : rows)
            List().items.Insert(row->m_sourcePath, row);
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.ErrorDialogs().size() == 1; }));
    const auto batch = m_shell.ErrorDialogs()[0];
    EXPECT_EQ(batch.mode, ERROR_MODE_CONVERT);
    std::map<int, std::vector<std::wstring>> byCode;
    std::map<int, std::wstring> headers;
    for (const auto& row : batch.rows) {
        if (row.header)
            headers[row.code] = row.text;
        else
            byCode[row.code].push_back(row.text);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const auto& listed = byCode[c.code];
        std::wstring reason;
        Call([&] { reason = rows[i]->m_errorText; });
        EXPECT_NE(std::find(listed.begin(), listed.end(), m_files.W(c.name)), listed.end())
            << c.kind << ": " << UnicodeToUtf8(reason);
        EXPECT_EQ(headers[c.code], c.text) << c.kind;
    }
    EXPECT_TRUE(byCode[ERROR_CODE_CONVERT].empty()) << "every failure here has a kind of its own";

    // Added again, the analysis says the same of the files still there.
    Call([&] {
        List().items.Clear();
        std::vector<std::wstring> paths;
        for (const Case& c : cases)
            paths.push_back(m_files.W(c.name));
        Ctrl().AddDropFiles(paths);
    });
    ASSERT_TRUE(WaitFor([&] { return m_shell.main->imports.load() == 1 && m_shell.ErrorDialogs().size() == 2; }));
    const auto import = m_shell.ErrorDialogs()[1];
    EXPECT_EQ(import.mode, ERROR_MODE_IMPORT);
    std::map<int, std::vector<std::wstring>> importCodes;
    for (const auto& row : import.rows)
        if (!row.header)
            importCodes[row.code].push_back(row.text);
    for (const Case& c : cases) {
        const auto& listed = importCodes[c.importCode != -1 ? c.importCode : c.code];
        std::string found;
        for (const auto& [code, paths] : importCodes)
            if (std::find(paths.begin(), paths.end(), m_files.W(c.name)) != paths.end())
                found += " " + std::to_string(code);
        EXPECT_NE(std::find(listed.begin(), listed.end(), m_files.W(c.name)), listed.end())
            << c.kind << ", listed under:" << (found.empty() ? " none" : found);
    }
}

// A listed file that became a named pipe before its turn: its conversion
// used to wait for a writer, so the batch never ended.
TEST_F(ControllerE2E, AListedFileReplacedByAPipeFailsWithTheReasonAndTheRestConverts)
{
    WritePgm(m_files.Path() / "a.pgm", 20, 10);
    WritePgm(m_files.Path() / "photo.pgm", 20, 10);
    const auto kept = std::make_shared<CIImage>(m_files.W("a.pgm"));
    const auto swapped = std::make_shared<CIImage>(m_files.W("photo.pgm"));
    fs::remove(m_files.Path() / "photo.pgm");
    MakeNamedPipe(m_files.Path() / "photo.pgm");
    UsePng(2);
    Call([&] {
        List().items.Insert(kept->m_sourcePath, kept);
        List().items.Insert(swapped->m_sourcePath, swapped);
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(
        WaitForUnblocking(m_files.Path() / "photo.pgm", [&] { return Idle() && m_shell.ErrorDialogs().size() == 1; }));
    EXPECT_EQ(swapped->m_state.load(), IMG_STATE_FAILED);
    Call([&] { EXPECT_EQ(swapped->m_errorText, L"photo.pgm is not a regular file (a named pipe)"); });
    const auto failed = m_shell.ErrorDialogs()[0];
    ASSERT_EQ(failed.rows.size(), 2u);
    EXPECT_EQ(failed.rows[1].code, ERROR_CODE_PARSE);
    EXPECT_EQ(failed.rows[1].text, m_files.W("photo.pgm"));
    EXPECT_EQ(kept->m_state.load(), IMG_STATE_DONE);
    EXPECT_EQ(Outputs(), std::vector<fs::path>{m_files.Path() / "out/a.png"});
}

// A JPEG that ends early converts as far as it reads; its row says the
// file was damaged, and the batch counts it as converted.
TEST_F(ControllerE2E, ATruncatedFileConvertsAndItsRowSaysItWasDamaged)
{
    WriteJpeg(m_files.Path() / "whole.jpg", 300, 200);
    const std::string whole = ReadFile(m_files.Path() / "whole.jpg");
    ASSERT_GT(whole.size(), 2000u);
    WriteFile(m_files.Path() / "cut.jpg", whole.substr(0, whole.size() / 2));
    const auto intact = std::make_shared<CIImage>(m_files.W("whole.jpg"));
    const auto cut = std::make_shared<CIImage>(m_files.W("cut.jpg"));
    UsePng(2);
    Call([&] {
        List().items.Insert(intact->m_sourcePath, intact);
        List().items.Insert(cut->m_sourcePath, cut);
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.successDialogs.load() == 1; }));
    EXPECT_TRUE(m_shell.ErrorDialogs().empty());
    EXPECT_EQ(cut->m_state.load(), IMG_STATE_DONE);
    EXPECT_EQ(intact->m_state.load(), IMG_STATE_DONE);
    Call([&] {
        EXPECT_EQ(cut->m_errorText, L"cut.jpg is damaged; what could be read was converted");
        EXPECT_EQ(intact->m_errorText, L"");
    });
    EXPECT_EQ(ReadFacts(m_files.Path() / "out/cut.png").width, 300);
    EXPECT_EQ(ReadFacts(m_files.Path() / "out/whole.png").width, 300);
}

} // namespace
} // namespace ctrltest
