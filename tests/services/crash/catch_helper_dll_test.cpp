// The crash module's loader and the module itself: what the loader's
// operations leave loaded, and that registered observers are told of a
// crash (simulated here; real crashes run in crash_child_test.cpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crash/catch_helper_dll.h"
#include "win/message_box.h"

namespace {

struct RecordingObserver : CDumpCatchObserverBase {
    // Records each call's arguments and answers 1, so the simulate results below can be checked
    // against two observers.
    int OnDumpCatch(EXCEPTION_POINTERS* info, const char* text) override
    {
        infos.push_back(info);
        texts.emplace_back(text);
        return 1;
    }
    std::vector<EXCEPTION_POINTERS*> infos;
    std::vector<std::string> texts;
};

DumpCatchSimulateFn Simulate(HMODULE module)
{
    // GetProcAddress gives null when the module lacks this export, which the test asserts against.
    return reinterpret_cast<DumpCatchSimulateFn>(GetProcAddress(module, kDumpCatchSimulateExport));
}

} // namespace

TEST(CatchHelperDll, OperationsLoadFreeAndForgetAsEachSays)
{
    win::StartMessageBoxRecording();
    CCatchHelperDll loader;
    ASSERT_NE(loader.Mgr(), nullptr);
    ASSERT_NE(loader.Module(), nullptr);

    // FreeModule only unloads the library: the manager pointer stays, and a second call with
    // nothing loaded still reports success.
    EXPECT_TRUE(loader.FreeModule());
    EXPECT_EQ(loader.Module(), nullptr);
    EXPECT_NE(loader.Mgr(), nullptr) << "only the handle is cleared";
    EXPECT_TRUE(loader.FreeModule()) << "nothing left to free";

    EXPECT_TRUE(loader.Reload());
    EXPECT_NE(loader.Module(), nullptr);
    // Reset, and Release below, answer 0 and clear both the module handle and the manager.
    EXPECT_EQ(loader.Reset(), 0);
    EXPECT_EQ(loader.Module(), nullptr);
    EXPECT_EQ(loader.Mgr(), nullptr);

    EXPECT_TRUE(loader.Reload());
    EXPECT_EQ(loader.Release(), 0);
    EXPECT_EQ(loader.Module(), nullptr);
    EXPECT_EQ(loader.Mgr(), nullptr);
    EXPECT_TRUE(loader.Reload());
    EXPECT_TRUE(loader.Unload());
    EXPECT_EQ(loader.Mgr(), nullptr);
    // None of these steps, including each Reload, showed a message box.
    EXPECT_TRUE(win::StopMessageBoxRecording().empty());
}

TEST(CatchHelperDll, MissingModuleShowsItsBoxOnEveryLoad)
{
    win::StartMessageBoxRecording();
    // With a module that does not exist, the constructor's load and Reload each show one box, two
    // in all; FreeModule shows none.
    CCatchHelperDll loader(L"catchhelper_absent.dll");
    EXPECT_EQ(loader.Mgr(), nullptr);
    EXPECT_TRUE(loader.FreeModule());
    EXPECT_FALSE(loader.Reload());
    const std::vector<win::MessageBoxRecord> boxes = win::StopMessageBoxRecording();
    ASSERT_EQ(boxes.size(), 2u);
    for (const win::MessageBoxRecord& box : boxes) {
        EXPECT_EQ(box.text, L"无法加载DLL,catchhelper.dll");
        EXPECT_EQ(box.caption, L"提示");
        EXPECT_EQ(box.type, MB_SYSTEMMODAL);
    }
}

TEST(CatchHelperDll, EveryRegisteredObserverIsToldOnceOfASimulatedCrash)
{
    CCatchHelperDll loader;
    ASSERT_NE(loader.Mgr(), nullptr);
    DumpCatchSimulateFn simulate = Simulate(loader.Module());
    ASSERT_NE(simulate, nullptr);
    // The module keeps the observers' addresses for the rest of the run.
    static RecordingObserver first;
    static RecordingObserver second;
    IBLLDumpCatchRegistry* registry = loader.Mgr()->GetRegistry();
    // The duplicate registration of first and the null one are expected to change nothing: each
    // observer is told once per crash.
    registry->Register(&first);
    registry->Register(&first);
    registry->Register(&second);
    registry->Register(nullptr);

    EXCEPTION_RECORD record{EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, nullptr, 0};
    EXCEPTION_POINTERS info{&record, nullptr};
    // Each call reaches both observers, which answer 1 each, so at least 2 is expected.
    EXPECT_GE(simulate(&info, "SIGSEGV"), 2);
    // A null text reaches the observers as an empty string, as the expected texts below show.
    EXPECT_GE(simulate(nullptr, nullptr), 2);
    for (const RecordingObserver* observer : {&first, &second}) {
        EXPECT_EQ(observer->infos, (std::vector<EXCEPTION_POINTERS*>{&info, nullptr}));
        EXPECT_EQ(observer->texts, (std::vector<std::string>{"SIGSEGV", ""}));
    }
}
