// The real web engine on a private X server, without XDG_RUNTIME_DIR (as in
// a session that has none): the web process runs in WebKit's sandbox, and
// none of the sandbox's mounts reaches a folder the program itself reads or
// writes (its data folders, the web storage folder, its runtime folder, the
// home folder), so a compromised page process can plant nothing there.

#include <gtest/gtest.h>

#include <dirent.h>
#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "must_run.h"
#include "path/app_paths.h"
#include "test_server.h"
#include "wait.h"
#include "web/wke_engine.h"
#include "web/wke_storage.h"
#include "win/sync.h"
#include "win/utf8.h"
#include "xvfb_server.h"

namespace {

struct Mount {
    std::string point;
    std::string type;
};

// "\040" and the like in mountinfo's fields.
std::string Unescaped(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Empty when the process has gone meanwhile (a spare web process may end
// while it is read: libstdc++ then throws from the read).
std::vector<Mount> MountsOf(int pid)
{
    std::vector<Mount> mounts;
    std::ifstream in("/proc/" + std::to_string(pid) + "/mountinfo");
    std::string line;
    while (true) {
        try {
            if (!std::getline(in, line))
                break;
        } catch (const std::ios_base::failure&) {
            return {};
        }
        std::istringstream fields(line);
        std::string id, parent, device, root, point, word;
        fields >> id >> parent >> device >> root >> point;
        while (fields >> word && word != "-") {
        }
        std::string type;
        fields >> type;
        mounts.push_back({Unescaped(point), type});
    }
    return mounts;
}

// The process's parent and short name, from /proc/<pid>/stat.
bool ReadStat(int pid, int& parent, std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return false;
    name = text.substr(open + 1, close - open - 1);
    std::istringstream rest(text.substr(close + 2));
    char state = 0;
    return static_cast<bool>(rest >> state >> parent);
}

// The web processes started (through bubblewrap) by this test program.
std::vector<int> OurWebProcesses()
{
    std::map<int, std::pair<int, std::string>> table;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    while (const dirent* entry = proc ? ::readdir(proc.get()) : nullptr) {
        const int pid = std::atoi(entry->d_name);
        int parent = 0;
        std::string name;
        if (pid > 0 && ReadStat(pid, parent, name))
            table[pid] = {parent, name};
    }
    std::vector<int> found;
    for (const auto& [pid, row] : table) {
        if (row.second.rfind("WebKitWebProces", 0) != 0)
            continue;
        for (int up = row.first; up > 1 && table.count(up); up = table[up].first)
            if (up == ::getpid()) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

std::string WithoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool Within(const std::string& path, const std::string& folder)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder == "/" || path[folder.size()] == '/'));
}

class WebSandboxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Before the engine (and GLib) first look: no runtime folder of the session.
        ::unsetenv("XDG_RUNTIME_DIR");
        s_server = new XvfbServer("640x480x24", testsupport::kWaitBound);
        if (s_server->Display().empty())
            return;
        s_server->UseForEverything();
        s_loaded = LoadWkeEngine();
    }

    static inline XvfbServer* s_server = nullptr;
    static inline bool s_loaded = false;
    httptest::TestServer m_http;
};

TEST_F(WebSandboxTest, TheWebProcessSeesNoFolderOfTheProgram)
{
    if (s_server->Display().empty())
        SKIP_OR_FAIL_IN_CI("Xvfb could not start; the web engine needs a display");
    ASSERT_TRUE(s_loaded) << "libnode.so missing beside the test program";
    ASSERT_TRUE(PrepareWkeStorage());
    // What the program reads or writes; the home only as a whole (WebKit
    // may bind folders of its own in it, such as the cache).
    const std::vector<std::string> programFolders = {
        WithoutSlash(win::ToUtf8(WkeStorageDir())), WithoutSlash(win::ToUtf8(GetAppDataDir())),
        WithoutSlash(win::ToUtf8(GetModuleImageDir())), win::RuntimeFolder()};
    const std::string home = g_get_home_dir();
    // The web engine's own data folders beside the storage files, which
    // only the engine reads.
    const std::vector<std::string> engineFolders = {win::ToUtf8(WkeCookieJarPath()) + ".d",
                                                    win::ToUtf8(WkeLocalStoragePath()) + ".d"};
    for (const std::string& folder : programFolders)
        ASSERT_FALSE(folder.empty() || folder == "/") << "every folder of the program is known";

    m_http.on("/page", [](const httptest::Request&) {
        return httptest::Response{200, {{"Content-Type", "text/html"}}, "<html><body>page</body></html>"};
    });
    wkeWebView view = Wke().wkeCreateWebView();
    ASSERT_NE(view, nullptr);
    Wke().wkeSetCookieJarFullPath(view, WkeCookieJarPath().c_str());
    Wke().wkeSetLocalStorageFullPath(view, WkeLocalStoragePath().c_str());
    Wke().wkeResize(view, 320, 240);
    Wke().wkeLoadURLW(view, win::FromUtf8(m_http.url("/page")).c_str());
    std::vector<int> processes;
    ASSERT_TRUE(testsupport::IterateMainContextUntil([&] {
        processes = OurWebProcesses();
        return !processes.empty() && m_http.count("/page") > 0;
    })) << "a web process starts for the page";

    int read = 0;
    for (int pid : processes) {
        const std::vector<Mount> mounts = MountsOf(pid);
        if (mounts.empty() && ::kill(pid, 0) != 0)
            continue; // ended before its mounts could be read
        ASSERT_FALSE(mounts.empty()) << "the web process's mounts can be read";
        ++read;
        bool sandboxed = false;
        for (const Mount& mount : mounts)
            sandboxed = sandboxed || (mount.point == "/" && mount.type == "tmpfs");
        EXPECT_TRUE(sandboxed) << "the web process runs in WebKit's sandbox (its root is an empty tmpfs)";
        for (const Mount& mount : mounts) {
            bool engineOwn = false;
            for (const std::string& folder : engineFolders)
                engineOwn = engineOwn || Within(mount.point, folder);
            // Mounted above a folder: it is visible, unless an empty tmpfs hides it.
            const bool hides = mount.point == "/" || mount.type == "tmpfs";
            EXPECT_FALSE(!hides && Within(home, mount.point)) << "the home lies in " << mount.point;
            for (const std::string& folder : programFolders) {
                EXPECT_FALSE(!hides && Within(folder, mount.point)) << folder << " lies in " << mount.point;
                // Mounted in it: part of the folder is visible.
                EXPECT_FALSE(!engineOwn && Within(mount.point, folder)) << mount.point << " lies in " << folder;
            }
        }
    }
    EXPECT_GT(read, 0) << "no web process lived long enough to be read";
    Wke().wkeDestroyWebView(view);
}

} // namespace
