// The update check as a user meets it: the real tip dialogs headless with
// the program's English pack, answered with each end code, and the updater
// started (recorded, or for real) with exactly its arguments.

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app_resources.h"
#include "env_override.h"
#include "path/program_folders.h"
#include "program_ui_setup.h"
#include "soui/app.h"
#include "soui/headless_backend.h"
#include "soui/host_wnd.h"
#include "temp_dir.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/dlg_tip.h"
#include "uikit/kit_engine_ui.h"
#include "uikit/mgr_modal_stack.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"
#include "update/check_update.h"
#include "wait.h"
#include "win/spawn.h"
#include "win/timer.h"
#include "win/utf8.h"

namespace {

// Answers the update check's product queries from two fields, the latest version and the
// ForceUpdate value. The other queries return fixed values.
class FakeProduct final : public IBLLAccountProduct {
public:
    const wchar_t* GetLatestVersion() override { return latest.c_str(); }
    bool ShowAccountArea() override { return false; }
    const wchar_t* GetSiteUrl() override { return L""; }
    void SetProductPageUrl(const wchar_t*) override {}
    bool ShowAdPage() override { return false; }
    const wchar_t* GetLogSwitch() override { return L"0"; }
    // Only the "ForceUpdate" key returns a value, and any other key gets an empty string.
    const wchar_t* GetValue(const wchar_t* key) override
    {
        return std::wstring(key) == L"ForceUpdate" ? force.c_str() : L"";
    }
    bool UseStartupSequence(int) override { return false; }

    // 366 is one above FakeUpdate's 365, so an update is offered unless a test changes it.
    std::wstring latest = L"366";
    std::wstring force = L"0";
};

class FakeUpdate final : public IBLLAccountUpdate {
public:
    const wchar_t* GetVersion() override { return version.c_str(); }
    const wchar_t* GetVersionInfo() override { return info.c_str(); }
    const wchar_t* GetMachineCode() override { return L""; }

    std::wstring version = L"365";
    // Passed through unchanged as the updater's /verinfo argument.
    std::wstring info = L"366|full";
};

// A tip dialog as it was shown.
struct ShownTip {
    // The real owner, found after stepping past the tip's mask, so it can be compared with mainWnd
    // or parentWnd.
    HWND owner = nullptr;
    std::wstring title;
    std::vector<std::wstring> lines;
    std::wstring ok; // empty when the button is hidden
    std::wstring cancel;
};

struct SpawnCall {
    std::wstring program;
    std::vector<std::wstring> arguments;
};

// The question text both the normal and the forced update prompt show.
const wchar_t kQuestion[] = L"A new version is detected, Do you want to close the software and update it?";

class CheckUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::UseManualClock(true);
        // The program's resources, loaded as start-up loads them.
        app = std::make_unique<SOUI::SApplication>();
        ASSERT_TRUE(LoadProgramUi(*app, nullptr, 0, false));
        SetEngineUi(&engineUi);
        backend = &SOUI::HeadlessBackend();
        backend->SetMonitorScale(100);
        // Every modal dialog is handed to AnswerTip from inside its modal loop, so CheckUpdate
        // returns without real input.
        backend->SetModalHook([this](HWND h) { AnswerTip(h); });
        // The main window, as the stack's top window, and a separate owner for the error tips.
        ASSERT_NE(mainWnd.Create(nullptr, 0, 0, 900, 600), nullptr);
        mainWnd.ShowWindow(SW_SHOWNORMAL);
        // mainWnd is put on the modal stack, so the question and the latest-version tip take it as
        // their owner. TearDown removes it.
        CMgrModalStack::GetInstance()->AddWindow(mainWnd.m_hWnd);
        ASSERT_NE(parentWnd.Create(nullptr, 0, 0, 300, 200), nullptr);
        // Records each updater start instead of running it and returns spawnResult as the start's
        // outcome.
        win::SetSpawnHook([this](const std::wstring& program, const std::vector<std::wstring>& arguments) {
            spawns.push_back({program, arguments});
            return spawnResult;
        });
        backend->Pump();
    }
    void TearDown() override
    {
        win::SetSpawnHook(nullptr);
        EXPECT_TRUE(CMgrModalStack::GetInstance()->IsEmpty()) << "a dialog stayed on the modal stack";
        CMgrModalStack::GetInstance()->RemoveWindow(mainWnd.m_hWnd);
        mainWnd.DestroyWindow();
        parentWnd.DestroyWindow();
        backend->SetModalHook(nullptr);
        backend->Pump();
        SetEngineUi(nullptr);
        app.reset();
        win::UseManualClock(false);
    }

    // Every check uses parentWnd, the base URL and both fakes. manual decides whether "latest
    // version" is reported.
    bool Check(bool manual) { return CheckUpdate(parentWnd.m_hWnd, baseUrl, manual, &product, &update); }

    // Records the dialog and ends it with the next answer: 1 clicks OK, 8
    // the close button, 2 is the system's close.
    void AnswerTip(HWND h)
    {
        // Finds the tip among the application's hosts by its window handle.
        SOUI::SDlgTipChina* tip = nullptr;
        for (SOUI::SHostWnd* host : SOUI::SApplication::getSingleton().GetHosts())
            if (host->m_hWnd == h)
                tip = dynamic_cast<SOUI::SDlgTipChina*>(host);
        ASSERT_NE(tip, nullptr) << "only tip dialogs are expected";
        // Lays out and paints the tip before its texts are read and before a PNG is written.
        tip->UpdateWindow();
        const auto buttonText = [tip](const wchar_t* name) {
            SOUI::SWindow* button = tip->FindChildByName(name);
            return button != nullptr && button->IsVisible(true) ? button->GetWindowText() : std::wstring();
        };
        // The dialog is owned by the mask it lays over its owner.
        HWND owner = backend->GetOwner(h);
        // When the tip has a mask, its direct owner is that mask, so one more step up gives the
        // window it was shown over.
        if (tip->GetMask() != nullptr && owner == tip->GetMask()->m_hWnd)
            owner = backend->GetOwner(owner);
        shown.push_back({owner, backend->GetTitle(h), tip->GetLines(), buttonText(L"btn_ok"), buttonText(L"btn_no")});
        if (!pngName.empty())
            backend->WritePng(h, std::string(UPDATE_TEST_OUTPUT_DIR) + "/" + pngName);
        // Each answer is used once. With none left the tip is ended as Cancel.
        const INT_PTR answer = answers.empty() ? TIP_END_CANCEL : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        // Only OK and the close button need a click. A Cancel answer relies on the WM_CLOSE posted
        // below.
        if (answer == TIP_END_OK || answer == TIP_END_CLOSE) {
            SOUI::SWindow* button = tip->FindChildByName(answer == TIP_END_OK ? L"btn_ok" : L"btn_close");
            ASSERT_NE(button, nullptr);
            backend->InjectClick(h, button->GetWindowRect().CenterPoint());
        }
        PostMessageW(h, WM_CLOSE, 0, 0); // ends it with 2 unless the click did
    }

    std::unique_ptr<SOUI::SApplication> app;
    SOUI::CKitEngineUi engineUi;
    SOUI::SHeadlessBackend* backend = nullptr;
    SOUI::SHostWnd mainWnd;
    SOUI::SHostWnd parentWnd;
    FakeProduct product;
    FakeUpdate update;
    // Passed to the updater as /urlbasemain.
    std::wstring baseUrl = L"https://app.example.test/";
    std::vector<INT_PTR> answers;
    std::vector<ShownTip> shown;
    std::string pngName;
    std::vector<SpawnCall> spawns;
    // What the spawn hook reports. The failed-start test sets error codes here.
    int spawnResult = win::SPAWN_STARTED;
};

} // namespace

TEST_F(CheckUpdateTest, NoNewerVersionIsReportedOnlyWhenAsked)
{
    struct Case {
        const char* what;
        const wchar_t* latest;
        bool manual;
    };
    // In text order "4" would come after "365". Expecting no update shows that the versions are
    // compared as numbers, and an empty latest version offers nothing either.
    const Case cases[] = {
        {"equal, manual", L"365", true},    {"equal, automatic", L"365", false}, {"older, manual", L"4", true},
        {"older, automatic", L"36", false}, {"no answer, manual", L"", true},    {"no answer, automatic", L"", false},
    };
    for (const Case& c : cases) {
        shown.clear();
        product.latest = c.latest;
        // CheckUpdate returns true only when it starts the updater.
        EXPECT_FALSE(Check(c.manual)) << c.what;
        if (c.manual) {
            ASSERT_EQ(shown.size(), 1u) << c.what;
            // The tip sits over the modal stack's top window, not over the parentWnd passed in.
            EXPECT_EQ(shown[0].owner, mainWnd.m_hWnd) << c.what << ": over the modal stack's top window";
            EXPECT_EQ(shown[0].title, L"Tips") << c.what;
            EXPECT_EQ(shown[0].lines, std::vector<std::wstring>{L"It is currently the latest version!"}) << c.what;
            EXPECT_EQ(shown[0].ok, L"OK") << c.what;
            EXPECT_EQ(shown[0].cancel, L"") << c.what << ": no Cancel button";
        } else {
            EXPECT_TRUE(shown.empty()) << c.what << ": an automatic check stays silent";
        }
    }
    EXPECT_TRUE(spawns.empty());
}

// Declining a normal update ends the check; a forced one starts the updater
// however its question is closed, and offers no Cancel.
TEST_F(CheckUpdateTest, ForcedUpdateAndAnswersDecideWhetherTheUpdaterStarts)
{
    const struct {
        const wchar_t* value;
        bool forced;
    } forces[] = {{L"0", false}, {L"", false}, {L"abc", false}, {L"-1", false},
                  {L"1", true},  {L"7", true}, {L" 2", true},   {L"3x", true}};
    const INT_PTR ends[] = {TIP_END_OK, TIP_END_CANCEL, TIP_END_CLOSE};
    for (const auto& force : forces) {
        for (const INT_PTR end : ends) {
            const std::string what = "ForceUpdate \"" + win::ToUtf8(force.value) + "\", end " + std::to_string(end);
            product.force = force.value;
            shown.clear();
            spawns.clear();
            answers = {end};
            // The updater starts on OK, or on any end when the update is forced.
            const bool starts = end == TIP_END_OK || force.forced;
            EXPECT_EQ(Check(false), starts) << what;
            EXPECT_EQ(spawns.size(), starts ? 1u : 0u) << what;
            ASSERT_EQ(shown.size(), 1u) << what;
            EXPECT_EQ(shown[0].owner, mainWnd.m_hWnd) << what;
            EXPECT_EQ(shown[0].title, L"Tips") << what;
            EXPECT_EQ(shown[0].lines, std::vector<std::wstring>{kQuestion}) << what;
            EXPECT_EQ(shown[0].ok, L"Update") << what;
            // A forced question hides its Cancel button.
            EXPECT_EQ(shown[0].cancel, force.forced ? L"" : L"Cancel") << what;
        }
    }
}

TEST_F(CheckUpdateTest, UpdaterGetsOneArgumentPerOptionInKeyOrder)
{
    // Values a command line would have to quote, or could be fooled by.
    baseUrl = L"https://app.example.test/base?a=1&b=\"2\" /appfile=/bin/sh";
    update.info = L"{\"ver\": \"366\"} ; rm -rf ~ \"";
    answers = {TIP_END_OK};
    ASSERT_TRUE(Check(true));
    std::wstring programPath;
    ASSERT_TRUE(GetModuleFilePath(programPath));
    std::wstring folder;
    ASSERT_TRUE(GetModuleDir(folder));
    ASSERT_EQ(spawns.size(), 1u);
    // folder must already end in a separator for this plain concatenation to match.
    EXPECT_EQ(spawns[0].program, folder + L"TvUp");
    // Five separate elements in key order. /oversea=1 is fixed, and /ppid is this test process's
    // id.
    EXPECT_EQ(spawns[0].arguments, (std::vector<std::wstring>{
                                       L"/appfile=" + programPath,
                                       L"/oversea=1",
                                       L"/ppid=" + std::to_wstring(::getpid()),
                                       L"/urlbasemain=" + baseUrl,
                                       L"/verinfo=" + update.info,
                                   }));
}

TEST_F(CheckUpdateTest, FailedStartShowsTheCodeOverTheParent)
{
    // Each start error must be shown with its own code.
    for (const int code : {win::SPAWN_NOT_FOUND, win::SPAWN_ACCESS_DENIED, win::SPAWN_FAILED}) {
        spawnResult = code;
        shown.clear();
        // OK to the question starts the updater, and the second OK ends the error tip.
        answers = {TIP_END_OK, TIP_END_OK};
        EXPECT_FALSE(Check(false)) << code;
        ASSERT_EQ(shown.size(), 2u) << code << ": the question, then the error";
        // Unlike the question, the error tip is owned by the parent passed to CheckUpdate.
        EXPECT_EQ(shown[1].owner, parentWnd.m_hWnd) << code;
        EXPECT_EQ(shown[1].title, L"Tips") << code;
        EXPECT_EQ(shown[1].lines,
                  std::vector<std::wstring>{L"Error : Unable to start the updater : " + std::to_wstring(code)})
            << code;
        EXPECT_EQ(shown[1].ok, L"OK") << code;
        EXPECT_EQ(shown[1].cancel, L"") << code;
    }
}

TEST_F(CheckUpdateTest, WithoutTheAccountModuleNothingHappens)
{
    // A null product or a null update ends the check at once, with no dialog and no start.
    EXPECT_FALSE(CheckUpdate(parentWnd.m_hWnd, baseUrl, true, nullptr, &update));
    EXPECT_FALSE(CheckUpdate(parentWnd.m_hWnd, baseUrl, true, &product, nullptr));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(spawns.empty());
}

// The question as a user sees it, for looking at: normal and forced.
TEST_F(CheckUpdateTest, RendersTheQuestions)
{
    for (const auto& [force, png] : {std::pair{L"0", "update_question.png"}, {L"1", "update_question_forced.png"}}) {
        product.force = force;
        pngName = png;
        // The close button ends the question after the PNG has been written.
        answers = {TIP_END_CLOSE};
        Check(false);
        EXPECT_TRUE(std::filesystem::exists(std::string(UPDATE_TEST_OUTPUT_DIR) + "/" + png));
    }
}

// The whole way: the real start of the test updater beside this program,
// which writes the arguments it received.
TEST_F(CheckUpdateTest, StartsTheUpdaterProgramWithTheseArguments)
{
    // Without the hook the updater program really starts.
    win::SetSpawnHook(nullptr);
    TempDir dir;
    const std::filesystem::path record = dir / "updater-args";
    // Tells the updater beside the test program which file to write its arguments to.
    EnvOverride env("BVHEIC_UPDATER_ARGS_FILE", record.string());
    // Quotes and non-ASCII text must arrive byte for byte.
    update.info = L"366 \"full\" 更新";
    answers = {TIP_END_OK};
    ASSERT_TRUE(Check(false));
    // The updater is a separate process, so its file appears some time after CheckUpdate returns.
    ASSERT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(record); }))
        << "the updater never wrote its arguments";
    std::wstring programPath;
    ASSERT_TRUE(GetModuleFilePath(programPath));
    // The record holds each argument in UTF-8 followed by a NUL byte, in the same key order as the
    // recorded case.
    const std::string expected = win::ToUtf8(L"/appfile=" + programPath) + '\0' + "/oversea=1" + '\0' +
                                 "/ppid=" + std::to_string(::getpid()) + '\0' + "/urlbasemain=" + win::ToUtf8(baseUrl) +
                                 '\0' + "/verinfo=" + win::ToUtf8(update.info) + '\0';
    EXPECT_EQ(ReadFile(record), expected);
    // The start succeeded, so no error tip follows the question.
    EXPECT_EQ(shown.size(), 1u) << "only the question";
}
