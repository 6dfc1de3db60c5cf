// The permissions of an output: a private photo gives a private result. An
// output takes the source's read and write bits under the user's umask, and
// is never more open than a new file under that umask.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <string>

#include "heif_grid.h"
#include "support.h"

namespace test {
namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Restores the umask the test started with.
struct Umask {
    explicit Umask(mode_t mask) : saved(::umask(mask)) {}
    ~Umask() { ::umask(saved); }
    mode_t saved;
};

TEST(OutputMode, TheSourcesPermissionsCarryOverUnderTheUmask)
{
    const std::string folder = NewFolder("output-mode");
    const std::vector<unsigned char> grey(64 * 64 * 3, 90);
    const std::string heic = testsupport::WriteHeifPicture(grey.data(), 64, 64);
    WriteFile(folder + "/photo.heic", Bytes(heic.begin(), heic.end()));
    WriteFile(folder + "/photo.png", MakePicture("PNG", 32, 24));
    struct Case {
        const char* source;
        mode_t sourceMode, umask;
        const char* output;
        mode_t expected;
        const char* sibling; // a second file the output makes ("" when none)
    } cases[] = {
        {"photo.png", 0600, 022, "private.png", 0600, ""},
        {"photo.heic", 0600, 022, "private-heic.jpg", 0600, ""}, // the HEIF-to-JPEG road writes its own file
        {"photo.png", 0600, 022, "private.mpc", 0600, "private.cache"},
        {"photo.png", 0640, 022, "group.jpg", 0640, ""},
        {"photo.png", 0644, 022, "usual.png", 0644, ""},
        {"photo.png", 0666, 022, "open.png", 0644, ""}, // the umask still applies
        {"photo.png", 0666, 077, "masked.png", 0600, ""},
        {"photo.png", 0755, 022, "program.png", 0644, ""},   // no execute bits: never wider than before
        {"photo.png", 0400, 022, "read-only.png", 0600, ""}, // the result stays the user's to change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string source = folder + "/" + c.source;
        ASSERT_EQ(::chmod(source.c_str(), c.sourceMode), 0);
        const Umask mask(c.umask);
        const std::string target = folder + "/" + c.output;
        std::string format = target.substr(target.rfind('.') + 1);
        for (char& letter : format)
            letter = char(std::toupper(static_cast<unsigned char>(letter)));
        const Outcome outcome = Convert(source, target, As(format));
        ASSERT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(ModeOf(target), c.expected);
        if (*c.sibling) {
            EXPECT_EQ(ModeOf(folder + "/" + c.sibling), c.expected);
        }
    }
}

} // namespace
} // namespace test
