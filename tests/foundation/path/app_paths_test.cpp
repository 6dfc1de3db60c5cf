/*
 * Checks how the program finds its folders. The data folder comes from BVHEIC_DATA_DIR when that
 * is set; otherwise it is the BVHEICConverter folder under an absolute XDG_DATA_HOME, or under
 * HOME/.local/share. It also covers the self-check that needs both the data folder and config.ini,
 * log file naming and writing, and the desktop, music and video folders read from user-dirs.dirs.
 * Each test points these variables at a TempDir.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "env_override.h"
#include "path/app_paths.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

TEST(AppPaths, DataFolderFromTheEnvironment)
{
    TempDir dir;
    {
        // The data folder and the folders beneath it end with a slash, while the ini path names a
        // file.
        EnvOverride data("BVHEIC_DATA_DIR", (dir.Path() / "data").string());
        EXPECT_EQ(GetAppDataDir(), dir.W("data") + L"/");
        EXPECT_EQ(GetConfigIniPath(), dir.W("data/config.ini"));
        EXPECT_EQ(GetConfigIniFilePath(), dir.W("data/config.ini"));
        EXPECT_EQ(GetDataTempDir(), dir.W("data/temp/"));
        EXPECT_EQ(GetLogDir(), dir.W("data/log/"));
    }
    // An empty BVHEIC_DATA_DIR counts as unset, so the XDG folder is used, and the trailing slash
    // of XDG_DATA_HOME is dropped.
    EnvOverride data("BVHEIC_DATA_DIR", "");
    EnvOverride xdg("XDG_DATA_HOME", (dir.Path() / "share/").string());
    EXPECT_EQ(GetCommonAppDataDir(), dir.W("share"));
    EXPECT_EQ(GetAppDataDir(), dir.W("share/BVHEICConverter/"));
    EnvOverride home("HOME", dir.Path().string());
    EnvOverride relative("XDG_DATA_HOME", "relative/share"); // not absolute: ignored
    EXPECT_EQ(GetCommonAppDataDir(), dir.W(".local/share"));
}

TEST(AppSelfCheck, NeedsTheDataFolderAndConfigIni)
{
    TempDir dir;
    EnvOverride data("BVHEIC_DATA_DIR", "");
    EnvOverride xdg("XDG_DATA_HOME", dir.Path().string());
    const fs::path folder = dir.Path() / "BVHEICConverter";
    CBLLAppSelfCheck check;

    EXPECT_FALSE(check.Check());
    EXPECT_FALSE(IsDataDirPresent());

    // A plain file bearing the folder's name fails the check just as a missing folder does.
    WriteFile(folder, "a file, not a folder");
    EXPECT_FALSE(check.Check());
    fs::remove(folder);

    fs::create_directory(folder);
    EXPECT_TRUE(IsDataDirPresent());
    EXPECT_FALSE(check.Check());
    EXPECT_FALSE(IsConfigIniPresent());

    fs::create_directory(folder / "config.ini"); // only existence is tested
    EXPECT_TRUE(check.Check());
    fs::remove(folder / "config.ini");
    WriteFile(folder / "config.ini", "");
    EXPECT_TRUE(check.Check());
    EXPECT_TRUE(IsConfigIniPresent());
}

TEST(AppPaths, LogFileNameAndWrite)
{
    // tm_year counts from 1900 and tm_mon from zero, so month 3 shows as 04. The name runs year,
    // month, day, hour, minute and second.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 3;
    t.tm_mday = 24;
    t.tm_hour = 8;
    t.tm_min = 9;
    t.tm_sec = 0;
    EXPECT_EQ(GetLogFileName(t), L"20240424080900.log");

    TempDir dir;
    EnvOverride data("BVHEIC_DATA_DIR", dir.Path().string());
    WriteLogFile("lost"); // no log folder: nothing is written, nothing is created
    EXPECT_FALSE(fs::exists(dir.Path() / "log"));
    fs::create_directory(dir.Path() / "log");
    WriteLogFile("one");
    WriteLogFile("two");
    std::string all;
    for (const auto& entry : fs::directory_iterator(dir.Path() / "log")) {
        EXPECT_EQ(entry.path().extension(), ".log");
        all += ReadFile(entry.path());
    }
    EXPECT_EQ(all, "onetwo"); // a log of the same second is kept
}

TEST(SpecialFolders, XdgUserDirs)
{
    TempDir dir;
    EnvOverride home("HOME", dir.Path().string());
    EnvOverride config("XDG_CONFIG_HOME", (dir.Path() / "cfg").string());
    EXPECT_EQ(GetDesktopDir(), dir.W("Desktop"));
    EXPECT_EQ(GetCommonMusicDir(), dir.Path().wstring()); // as xdg-user-dir: home when unset
    fs::create_directory(dir.Path() / "cfg");
    // $HOME in XDG_DESKTOP_DIR is expanded to the home folder, and the trailing slash on
    // XDG_VIDEOS_DIR is dropped from the result.
    WriteFile(dir.Path() / "cfg/user-dirs.dirs",
              "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_VIDEOS_DIR=\"/media/videos/\"\n");
    EXPECT_EQ(GetDesktopDir(), dir.W("Schreibtisch"));
    EXPECT_EQ(GetCommonVideosDir(), L"/media/videos");
    EXPECT_NE(g_SrvProduct, nullptr);
}
