// Where the library keeps its temporary files. Other users of the machine
// must neither read a picture's pixels in them nor make the names the
// library is about to use. Each case starts the library in a process of its
// own (the library decides its folders once per process).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/img_convert.h"
#include "magick_env.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

// Temporary names come from a counter rather than at random, so that a test
// can take the names the library will try before it does.
extern "C" int mkstemp(char* name)
{
    static unsigned counter = 0;
    const size_t length = std::strlen(name);
    if (length < 6 || std::strcmp(name + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    for (;;) {
        std::snprintf(name + length - 6, 7, "SEQ%03u", counter++ % 1000);
        const int fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

namespace {

// Runs `body` in a child process; a problem it finds is its exit message.
void InOwnProcess(const std::function<std::string()>& body)
{
    EXPECT_EXIT(
        {
            const std::string problem = body();
            std::fprintf(stderr, "%s\n", problem.empty() ? "ok" : problem.c_str());
            std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "ok");
}

// "" when only this user can enter the folder.
std::string PrivacyProblem(const std::string& folder)
{
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return folder + " is no folder";
    if (st.st_uid != ::getuid() || (st.st_mode & 0777) != 0700)
        return folder + " is open to others (mode " + std::to_string(st.st_mode & 0777) + ")";
    return {};
}

// A 16 x 8 picture with a pattern of its own.
std::string Ppm()
{
    std::string data = "P6\n16 8\n255\n";
    for (int i = 0; i < 16 * 8 * 3; ++i)
        data.push_back(static_cast<char>(i * 7 % 256));
    return data;
}

bool ConvertFile(const std::string& source, const std::string& target, const char* format)
{
    IImgConvert* converter = CrceateImgConvert();
    bool ok = converter->ReadImage(source.c_str());
    if (ok) {
        converter->PrepareAfterRead();
        ok = converter->SetOutputFormat(format) && converter->WriteImage(target.c_str());
    }
    ReleaseImgConvert(converter);
    return ok;
}

} // namespace

TEST(TempFiles, WithoutANamedFolderTheLibraryMakesAPrivateOne)
{
    TempDir shared;
    ::chmod(shared.File().c_str(), 01777);
    InOwnProcess([&] {
        ::setenv("TMPDIR", shared.File().c_str(), 1);
        const std::string folder = imaging::TempDir();
        if (fs::path(folder).parent_path() != shared.Path())
            return folder + " is not a folder of its own in " + shared.File();
        return PrivacyProblem(folder);
    });
}

TEST(TempFiles, ANamedFolderIsMadePrivateOrRefused)
{
    TempDir root;
    struct Case {
        const char* name;
        mode_t mode; // 0: not made beforehand
        bool used;
    } cases[] = {
        {"missing", 0, true},
        {"ours", 0755, true},     // only we write there: made private
        {"shared", 01777, false}, // others may make names there
        {"group", 0770, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string named = root.File(c.name);
        if (c.mode != 0) {
            fs::create_directory(named);
            ::chmod(named.c_str(), c.mode);
        }
        InOwnProcess([&] {
            ::setenv("TMPDIR", root.File().c_str(), 1);
            OnInitMagick(".", named.c_str(), "");
            const std::string folder = imaging::TempDir();
            if ((folder == named) != c.used)
                return "works in " + folder;
            return PrivacyProblem(folder);
        });
        if (!c.used) {
            struct stat st {};
            ASSERT_EQ(::stat(named.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode); // a refused folder is left as it was
        }
    }
}

// Names the library will try are taken first, by files another user could
// read (as in a shared folder) and by links to a file of the user's: none of
// them may receive a picture's pixels; the library goes on to names of its own.
TEST(TempFiles, TakenNamesAreNeverWrittenThrough)
{
    TempDir t;
    t.Put("source.ppm", Ppm());
    t.Put("decoy", "");
    fs::create_directory(t / "temporary");
    ::chmod(t.File("temporary").c_str(), 0700);
    InOwnProcess([&] {
        OnInitMagick(".", t.File("temporary").c_str(), "");
        std::vector<std::string> taken;
        for (int n = 0; n < 10; ++n) {
            taken.push_back(t.File("temporary/magick-SEQ00" + std::to_string(n) + ".cache"));
            const bool made = n % 2 == 0 ? ::symlink(t.File("decoy").c_str(), taken.back().c_str()) == 0
                                         : ::close(::open(taken.back().c_str(), O_WRONLY | O_CREAT, 0666)) == 0;
            if (!made)
                return "cannot take " + taken.back();
        }
        // Writing MPC goes through the temporary folder, and so does reading it back.
        const bool written = ConvertFile(t.File("source.ppm"), t.File("out.mpc"), "MPC");
        const bool read = written && ConvertFile(t.File("out.mpc"), t.File("back.ppm"), "PPM");
        taken.push_back(t.File("decoy"));
        for (const std::string& name : taken)
            if (fs::file_size(name) != 0)
                return "pixels went to " + name + ": " + std::to_string(fs::file_size(name)) + " bytes";
        if (!written || !read)
            return std::string(written ? "the MPC input failed" : "the MPC output failed");
        if (fs::file_size(t / "back.ppm") != Ppm().size())
            return std::string("the picture did not come back whole");
        return std::string();
    });
}
