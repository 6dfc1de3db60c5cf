// The library's start when its first calls come from several threads at
// once. Its own program: the library must not have started before the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <magick/MagickCore.h>

#include "imaging/img_convert.h"
#include "temp_dir.h"

namespace {

// The temporary folder MagickCore was given ("" when none).
std::string MagickTempFolder()
{
    ExceptionInfo* exception = AcquireExceptionInfo();
    char* value = static_cast<char*>(GetImageRegistry(StringRegistryType, "temporary-path", exception));
    DestroyExceptionInfo(exception);
    std::string result = value ? value : "";
    if (value)
        RelinquishMagickMemory(value);
    return result;
}

// Whether the policy the library started MagickCore with lets it write its
// temporary files in `folder`.
bool PolicyAllowsTempFilesIn(const std::string& folder)
{
    const std::string probe = folder + "/magick-probe";
    return IsRightsAuthorized(PathPolicyDomain, WritePolicyRights, probe.c_str()) != MagickFalse;
}

size_t LineCount(const std::string& path)
{
    std::ifstream in(path);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

// A read of a missing file fails, and the failure goes to the error log.
void FailOnce(const std::string& missing)
{
    IImgConvert* object = CrceateImgConvert();
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->ReadImage(missing.c_str()));
    ReleaseImgConvert(object);
}

} // namespace

// Guards against a start that a concurrent first call could redo or undo:
// the folders changed after MagickCore's policy was made for the first ones,
// so temporary files went where the policy forbids them, and a converter
// made at the same moment reset the error log.
TEST(Start, ConcurrentFirstCallsStartOnceAndKeepTheFirstFolders)
{
    TempDir root;
    constexpr int kInitialisers = 4;
    constexpr int kCreators = 4;
    std::vector<std::string> folders, logs;
    for (int i = 0; i < kInitialisers; ++i) {
        folders.push_back((root / ("start" + std::to_string(i))).string());
        std::filesystem::create_directory(folders.back());
        logs.push_back(folders.back() + "/Errorlog.txt");
    }

    // The defaults' folder, set while no other thread runs.
    const std::string systemTemp = (root / "system").string();
    std::filesystem::create_directory(systemTemp);
    ASSERT_EQ(setenv("TMPDIR", systemTemp.c_str(), 1), 0);

    std::latch go(kInitialisers + kCreators);
    std::vector<IImgConvert*> objects(kCreators, nullptr);
    std::vector<char> started(kInitialisers, false);
    std::vector<std::thread> threads;
    for (int i = 0; i < kInitialisers; ++i)
        threads.emplace_back([&, i] {
            go.arrive_and_wait();
            started[i] = OnInitMagick(".", folders[i].c_str(), logs[i].c_str());
        });
    for (int i = 0; i < kCreators; ++i)
        threads.emplace_back([&, i] {
            go.arrive_and_wait();
            objects[i] = CrceateImgConvert();
        });
    for (std::thread& t : threads)
        t.join();
    for (IImgConvert* object : objects)
        ReleaseImgConvert(object);

    // One start decided both folders: an initialiser's own pair, or the
    // defaults (a folder of its own in the system's, no log) when a converter came first.
    const std::string temp = MagickTempFolder();
    int winner = -1;
    for (int i = 0; i < kInitialisers; ++i)
        if (temp == folders[i])
            winner = i;
    if (winner < 0) {
        EXPECT_EQ(std::filesystem::path(temp).parent_path(), systemTemp); // a private folder of its own there
    }
    EXPECT_TRUE(PolicyAllowsTempFilesIn(temp)) << temp;
    // Only the call that started the library says so.
    for (int i = 0; i < kInitialisers; ++i)
        EXPECT_EQ(started[i] != 0, i == winner) << i;

    FailOnce((root / "missing.png").string());
    for (int i = 0; i < kInitialisers; ++i)
        EXPECT_EQ(LineCount(logs[i]), i == winner ? 1u : 0u) << logs[i];

    // A later initialisation changes nothing either.
    const std::string late = (root / "late").string();
    std::filesystem::create_directory(late);
    EXPECT_FALSE(OnInitMagick(".", late.c_str(), (late + "/Errorlog.txt").c_str()));
    EXPECT_EQ(MagickTempFolder(), temp);
    FailOnce((root / "missing.png").string());
    EXPECT_EQ(LineCount(late + "/Errorlog.txt"), 0u);
    if (winner >= 0) {
        EXPECT_EQ(LineCount(logs[winner]), 2u);
    }
}
