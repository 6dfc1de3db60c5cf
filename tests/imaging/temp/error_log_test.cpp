// The library's error log, which names the files that failed. It lives in
// the folder the library actually works in, is never written through a link
// planted where it goes, and keeps a hostile file name on one line. Each
// case starts the library in a process of its own.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "imaging/img_convert.h"
#include "magick_env.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct LogCase {
    const char* name;
    mode_t folderMode;  // the named folder's mode
    bool plantLink;     // a link to the victim's file where the log goes
    std::string logged; // the line the library logs
};

// What a case did: "" when all was as it must be.
std::string Check(const LogCase& c, const TempDir& t)
{
    const std::string named = t.File("module-image");
    const std::string victim = t.File("victim-profile");
    OnInitMagick(".", named.c_str(), (named + "/Errorlog.txt").c_str());
    imaging::LogError(c.logged);
    const std::string used = imaging::TempDir();
    if (ReadFile(victim) != "# the user's own\n")
        return "the victim's file was written: " + ReadFile(victim);
    if (used != named && fs::exists(named + "/Errorlog.txt"))
        return "a log was left in the refused folder " + named;
    const std::string log = used + "/Errorlog.txt";
    if (c.plantLink)
        return fs::is_symlink(log) ? "" : "the planted link was replaced";
    const std::string text = ReadFile(log);
    struct stat st {};
    if (::lstat(log.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0)
        return "no private log in " + used;
    const size_t newline = text.find('\n');
    if (newline == std::string::npos || newline + 1 != text.size())
        return "the log is not one line: " + text;
    for (unsigned char ch : text.substr(0, newline))
        if (ch < 0x20 || ch == 0x7F)
            return "a control character reached the log: " + text;
    return text.find("/photos/") == std::string::npos ? "the name is missing from the log: " + text : "";
}

} // namespace

TEST(ErrorLog, LivesWhereTheLibraryWorksAndIsWrittenSafely)
{
    const LogCase cases[] = {
        {"private-folder", 0700, false, "/photos/a.png cannot be read"},
        {"refused-folder", 0777, false, "/photos/b.png cannot be read"},
        {"planted-link", 0700, true, "/photos/c.png\n/home/you/.bashrc; rm -rf ~"},
        {"controls", 0700, false, "/photos/d\x1b[2J\rname\x7f\xc2\x9b.png cannot be read"},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir t;
        t.Put("victim-profile", "# the user's own\n");
        fs::create_directory(t / "module-image");
        ::chmod(t.File("module-image").c_str(), c.folderMode);
        if (c.plantLink)
            fs::create_symlink(t / "victim-profile", t / "module-image/Errorlog.txt");
        EXPECT_EXIT(
            {
                ::setenv("TMPDIR", t.File().c_str(), 1);
                const std::string problem = Check(c, t);
                std::fprintf(stderr, "%s\n", problem.empty() ? "ok" : problem.c_str());
                std::_Exit(problem.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "ok");
    }
}
