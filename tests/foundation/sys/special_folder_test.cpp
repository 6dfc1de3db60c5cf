/*
 * Checks how folder ids map to paths on a system configured through HOME, the XDG variables and a
 * user-dirs.dirs file. Every environment value and that file point into a temporary directory, so
 * each expected path can be written relative to it. The first test reads paths through
 * GetFolderPath and the named helpers, then changes the file and variables between reads to show
 * which source wins. The second test sends a fixed-size buffer with SendCopyData to a test window,
 * whose handler records what WM_COPYDATA delivered and returns a chosen answer.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "env_override.h"
#include "sys/special_folder.h"
#include "temp_dir.h"
#include "test_window.h"

TEST(SpecialFolder, FollowsTheEnvironment)
{
    TempDir home;
    // The $HOME entries are expanded against the HOME override below. The download entry is
    // absolute and ends in a slash, and GetDownloadsPath returns it without that slash.
    home.Put(".config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                       "XDG_DOWNLOAD_DIR=\"/elsewhere/dl/\"\n");
    const std::string h = home.Path().string();
    EnvOverride homeVar("HOME", h);
    // Emptying XDG_CONFIG_HOME makes the APPDATA and STARTUP rows fall back to HOME/.config.
    // Emptying BVHEIC_DATA_DIR makes ProgramDataFolder derive from XDG_DATA_HOME. Emptying
    // XDG_DOCUMENTS_DIR leaves the file, which has no documents entry, to decide PERSONAL.
    EnvOverride config("XDG_CONFIG_HOME", "");
    EnvOverride dataHome("XDG_DATA_HOME", h + "/data");
    EnvOverride data("BVHEIC_DATA_DIR", "");
    EnvOverride docs("XDG_DOCUMENTS_DIR", "");

    const std::wstring wh = home.W();
    // Each folder that is found ends in a separator. Unknown ids, including the made-up 12345,
    // give an empty string.
    struct Case {
        int csidl;
        std::wstring path;
    } cases[] = {
        {CSIDL_DESKTOP, wh + L"/Schreibtisch/"},
        {CSIDL_DESKTOPDIRECTORY, wh + L"/Schreibtisch/"},
        {CSIDL_MYPICTURES, wh + L"/Bilder/"},
        {CSIDL_PERSONAL, wh + L"/"}, // not listed: home, as xdg-user-dir answers
        {CSIDL_APPDATA, wh + L"/.config/"},
        {CSIDL_LOCAL_APPDATA, wh + L"/data/"},
        {CSIDL_COMMON_APPDATA, wh + L"/data/"},
        {CSIDL_PROFILE, wh + L"/"},
        {CSIDL_STARTUP, wh + L"/.config/autostart/"},
        {CSIDL_FONTS, wh + L"/data/fonts/"},
        {CSIDL_COMMON_PROGRAMS, L"/usr/share/applications/"},
        {CSIDL_FAVORITES, L""}, // no such folder: empty, not a lone separator
        {CSIDL_WINDOWS, L""},
        {12345, L""},
    };
    // The id is streamed on failure so the failing row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(CSysSpecialFolder::GetFolderPath(c.csidl), c.path) << c.csidl;
    EXPECT_EQ(CSysSpecialFolder::GetDesktopPath(), wh + L"/Schreibtisch/");
    EXPECT_EQ(CSysSpecialFolder::GetDownloadsPath(), L"/elsewhere/dl"); // as given, no separator added
    EXPECT_EQ(win::ProgramDataFolder(), wh + L"/data/BVHEICConverter");

    // The program-data folder named outright; the common folder is the one holding it.
    EnvOverride overridden("BVHEIC_DATA_DIR", h + "/x/BVHEICConverter/");
    // The trailing slash of the variable is dropped. GetCommonAppDataPath is then its parent with
    // a separator, wh + "/x/".
    EXPECT_EQ(win::ProgramDataFolder(), wh + L"/x/BVHEICConverter");
    EXPECT_EQ(CSysSpecialFolder::GetCommonAppDataPath(), wh + L"/x/");

    // Without the desktop entry and variable, ~/Desktop.
    home.Put(".config/user-dirs.dirs", "");
    // With the file emptied and no XDG_DESKTOP_DIR, the desktop is HOME/Desktop with a separator.
    EXPECT_EQ(CSysSpecialFolder::GetDesktopPath(), wh + L"/Desktop/");
    // Once the variable is set, it decides the desktop path, with a separator added.
    EnvOverride desktop("XDG_DESKTOP_DIR", "/from/env");
    EXPECT_EQ(CSysSpecialFolder::GetDesktopPath(), L"/from/env/");
}

TEST(SpecialFolder, SendCopyData)
{
    // The buffer is zeroed, then "hello" as UTF-16 goes in at byte offset 4: 5 characters and a
    // terminator, 12 bytes.
    std::array<unsigned char, kPartCopyDataSize> payload{};
    std::memcpy(payload.data() + 4, u"hello", 12);
    // The handler returns this value. SendCopyData reports true while it is nonzero and false once
    // it is 0.
    LRESULT answer = 1;
    std::string seen;
    // The value starts at 99, so reading 0 afterwards proves that the handler stored dwData.
    ULONG_PTR seenData = 99;
    wintest::Handler handler = [&](HWND, UINT msg, WPARAM, LPARAM l) -> LRESULT {
        if (msg != WM_COPYDATA)
            return 0;
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
        seenData = cds->dwData;
        seen.assign(static_cast<const char*>(cds->lpData), cds->cbData);
        return answer;
    };
    HWND hwnd = wintest::MakeWindow(&handler);
    ASSERT_NE(hwnd, nullptr);

    // With a null window nothing reaches the handler, so seen stays empty.
    EXPECT_FALSE(SendCopyData(payload.data(), nullptr));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(SendCopyData(payload.data(), hwnd));
    // The whole kPartCopyDataSize buffer arrives, not just the text inside it.
    EXPECT_EQ(seen.size(), kPartCopyDataSize);
    EXPECT_EQ(seenData, 0u);
    EXPECT_EQ(std::memcmp(seen.data(), payload.data(), kPartCopyDataSize), 0);
    answer = 0;
    EXPECT_FALSE(SendCopyData(payload.data(), hwnd));

    // From another thread the sender waits until the window's thread answered.
    answer = 7;
    std::atomic<bool> sent{false};
    // The send runs on another thread while this thread pumps, so the handler runs on the window's
    // thread. PumpUntil succeeds only after the sender has got its answer.
    std::thread other([&] { sent = SendCopyData(payload.data(), hwnd); });
    EXPECT_TRUE(testsupport::PumpUntil([&] { return seen.size() == kPartCopyDataSize && answer == 7 && sent; }));
    other.join();
    EXPECT_TRUE(sent);

    // MakeCopyData points lpData at the caller's buffer itself rather than at a copy.
    const COPYDATASTRUCT made = MakeCopyData(payload.data());
    EXPECT_EQ(made.cbData, kPartCopyDataSize);
    EXPECT_EQ(made.lpData, payload.data());
    DestroyWindow(hwnd);
}
