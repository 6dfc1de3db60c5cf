// Sources that are not regular files: a named pipe, a device or a socket
// with a picture's name is refused at once with a text naming it, where
// opening it used to wait for a writer for ever. A link to a picture reads.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <future>

#include "named_pipe.h"
#include "support.h"

namespace test {
namespace {

using Code = ImgErrorCode;

// Runs `read` on its own thread, so that a read blocked on the pipe fails
// the test instead of hanging it.
Outcome ReadGuarded(const std::string& path, const std::function<Outcome()>& read)
{
    auto result = std::async(std::launch::async, read);
    testsupport::WaitForUnblocking(
        path, [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return result.get();
}

Outcome ReadInfo(const std::string& path)
{
    IImgConvert* object = CrceateImgConvert();
    ImgConvertInfo info{};
    object->ReadImageInfo(&info, path.c_str(), 0, 0);
    Outcome outcome;
    outcome.ok = info.failed == 0;
    outcome.error = object->GetErrorText();
    outcome.code = object->GetErrorCode();
    ReleaseImgConvert(object);
    return outcome;
}

void MakeSocket(const std::string& path, int& fd)
{
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
}

TEST(SpecialFiles, APipeADeviceOrASocketIsRefusedAtOnceAndNamed)
{
    const std::string folder = NewFolder("special");
    testsupport::MakeNamedPipe(folder + "/photo.jpg");
    std::filesystem::create_symlink("/dev/null", folder + "/null.png");
    int socketFd = -1;
    MakeSocket(folder + "/scan.gif", socketFd);
    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {folder + "/photo.jpg", "photo.jpg is not a regular file (a named pipe)"},
        {folder + "/null.png", "null.png is not a regular file (a device)"},
        {folder + "/scan.gif", "scan.gif is not a regular file (a socket)"},
    };
    for (const Case& c : cases) {
        const std::string out = NewFolder("special-out") + "/out.png";
        const Outcome read = ReadGuarded(c.path, [&] { return Convert(c.path, out, As("PNG")); });
        EXPECT_FALSE(read.ok) << c.path;
        EXPECT_EQ(read.code, Code::Unreadable) << read.error;
        EXPECT_EQ(read.error, c.text);
        const Outcome info = ReadGuarded(c.path, [&] { return ReadInfo(c.path); });
        EXPECT_FALSE(info.ok) << c.path;
        EXPECT_EQ(info.code, Code::Unreadable) << info.error;
        EXPECT_EQ(info.error, c.text);
    }
    close(socketFd);
}

TEST(SpecialFiles, ALinkToAPictureReads)
{
    const std::string folder = NewFolder("linked");
    WriteFile(folder + "/a.png", MakePicture("PNG", 12, 8));
    std::filesystem::create_symlink("a.png", folder + "/link.png");
    const Outcome read = Convert(folder + "/link.png", folder + "/out.jpg");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.readWidth, 12u);
    EXPECT_EQ(Measure(ReadFile(folder + "/out.jpg"), "JPEG").height, 8u);
}

} // namespace
} // namespace test
