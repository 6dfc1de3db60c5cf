/*
 * Checks the image record and the open-file limit. For the record it covers the defaults, the
 * source file kept open close-on-exec while the record lives, and the handling of unreadable
 * paths, pipes and links. It also covers what copies and assignment share, and how raising the
 * open-file limit works.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <future>
#include <memory>

#include "engine_test_support.h"
#include "named_pipe.h"
#include "record/image_record.h"
#include "record/open_file_limit.h"

using namespace enginetest;

namespace {

// fcntl with F_GETFD returns -1 for a number that is not an open descriptor; negative numbers
// count as closed without making the call.
bool IsOpenDescriptor(int fd) { return fd >= 0 && fcntl(fd, F_GETFD) != -1; }

} // namespace

TEST(CIImage, DefaultRecord)
{
    CIImage record;
    EXPECT_TRUE(record.m_sourcePath.empty());
    EXPECT_EQ(record.m_width, 0);
    // m_progress is a shared counter reached through a pointer; it starts at 0.
    EXPECT_EQ(record.m_progress->load(), 0);
    EXPECT_EQ(record.m_state.load(), IMG_STATE_WAITING);
    EXPECT_EQ(record.m_file, IMG_NO_FILE);
}

TEST(CIImage, KeepsItsSourceOpenWhileItLives)
{
    TempDir dir;
    WriteFile(dir.Path() / "IMG_1.heic", "data");
    int fd = IMG_NO_FILE;
    // Holding a copy of the counter pointer keeps the counter alive after the record goes, so its
    // final value can still be read.
    ProgressCounter counter;
    {
        CIImage record(dir.W("IMG_1.heic"));
        EXPECT_EQ(record.m_displayName, L"IMG_1.heic");
        fd = record.m_file;
        ASSERT_TRUE(IsOpenDescriptor(fd));
        char byte = 0;
        EXPECT_EQ(pread(fd, &byte, 1, 0), 1);
        EXPECT_EQ(byte, 'd');
        // The descriptor is close-on-exec, so programs started later do not inherit it.
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        counter = record.m_progress;
        counter->store(42);
    }
    // Destruction closed the file and left the shared counter alive at -1.
    EXPECT_FALSE(IsOpenDescriptor(fd));
    EXPECT_EQ(counter->load(), -1);
}

TEST(CIImage, UnreadableFileStillMakesARecord)
{
    TempDir dir;
    const auto path = dir.Path() / "locked.jpg";
    WriteFile(path, "x");
    // With no permissions the open fails for anyone but root. A missing path and an empty path
    // fail too, yet each still makes a record that keeps its path.
    fs::permissions(path, fs::perms::none);
    for (const std::wstring& source : {W(path), dir.W("missing.jpg"), std::wstring()}) {
        CIImage record(source);
        if (geteuid() == 0 && source == W(path))
            continue; // root reads anything
        EXPECT_EQ(record.m_file, IMG_NO_FILE) << UnicodeToUtf8(source);
        EXPECT_EQ(record.m_sourcePath, source);
    }
}

// Opening a named pipe for reading waits for a writer: the thread that adds
// files would hang. A link to a file is opened as the file.
TEST(CIImage, APipeIsNotOpenedAndALinkToAFileIs)
{
    TempDir dir;
    testsupport::MakeNamedPipe(dir / "photo.jpg");
    WriteFile(dir.Path() / "a.jpg", "a");
    fs::create_symlink("a.jpg", dir / "link.jpg");
    // The record is built on another thread, so an open that blocks on the pipe cannot hang the
    // test thread itself.
    auto pipe = std::async(std::launch::async, [&] { return CIImage(dir.W("photo.jpg")).m_file; });
    ASSERT_TRUE(testsupport::WaitForUnblocking(
        dir / "photo.jpg", [&] { return pipe.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    // The pipe gives no descriptor at all.
    EXPECT_EQ(pipe.get(), IMG_NO_FILE);
    // A symbolic link is followed: the descriptor reads the target's first byte.
    CIImage link(dir.W("link.jpg"));
    ASSERT_TRUE(IsOpenDescriptor(link.m_file));
    char byte = 0;
    EXPECT_EQ(pread(link.m_file, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 'a');
}

TEST(CIImage, CopyAndAssignmentGetTheirOwnCounterAndFile)
{
    TempDir dir;
    WriteFile(dir.Path() / "a.png", "a");
    WriteFile(dir.Path() / "b.png", "b");
    CIImage original(dir.W("a.png"));
    original.m_sizeText = L"1.00KB";
    original.m_width = 4032;
    original.m_height = 3024;
    original.m_dimensionText = L"4032*3024";
    original.m_errorText = L"failed";
    original.m_state = IMG_STATE_FAILED;
    original.m_progress->store(30);

    // A copy takes the path, texts, sizes, state and progress value but not the error text. It
    // gets a counter and a descriptor of its own on the same file.
    CIImage copy(original);
    EXPECT_EQ(copy.m_sourcePath, original.m_sourcePath);
    EXPECT_EQ(copy.m_displayName, L"a.png");
    EXPECT_EQ(copy.m_sizeText, L"1.00KB");
    EXPECT_EQ(copy.m_height, 3024);
    EXPECT_EQ(copy.m_dimensionText, L"4032*3024");
    EXPECT_EQ(copy.m_state.load(), IMG_STATE_FAILED);
    EXPECT_TRUE(copy.m_errorText.empty());
    EXPECT_EQ(copy.m_progress->load(), 30);
    EXPECT_NE(copy.m_progress, original.m_progress);
    copy.m_progress->store(90);
    EXPECT_EQ(original.m_progress->load(), 30);
    EXPECT_TRUE(IsOpenDescriptor(copy.m_file));
    EXPECT_NE(copy.m_file, original.m_file);

    // Assignment keeps the target's own counter object and copies the value 30 into it. It opens
    // the source's file for the target. The old descriptor is checked closed only if the number
    // changed, because the system may reuse a closed number.
    CIImage target(dir.W("b.png"));
    const int oldFile = target.m_file;
    const ProgressCounter targetCounter = target.m_progress;
    target = original;
    EXPECT_EQ(target.m_sourcePath, original.m_sourcePath);
    EXPECT_EQ(target.m_progress, targetCounter);
    EXPECT_EQ(target.m_progress->load(), 30);
    EXPECT_TRUE(IsOpenDescriptor(target.m_file));
    char byte = 0;
    ASSERT_EQ(pread(target.m_file, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 'a');
    if (target.m_file != oldFile) {
        EXPECT_FALSE(IsOpenDescriptor(oldFile));
    }

    // Assigning a record to itself changes nothing: the descriptor stays the same and the error
    // text survives, unlike in a copy.
    const int before = original.m_file;
    CIImage& self = original;
    original = self;
    EXPECT_EQ(original.m_file, before);
    EXPECT_EQ(original.m_errorText, L"failed");
}

// Moving from failed to done does not clear the error text.
TEST(CIImage, FailedThenDoneKeepsTheErrorText)
{
    CIImage record;
    record.m_state = IMG_STATE_FAILED;
    record.m_errorText = L"cannot read";
    record.m_state = IMG_STATE_DONE;
    EXPECT_EQ(record.m_errorText, L"cannot read");
}

TEST(OpenFileLimit, RaisesTheSoftLimitToTheHardOne)
{
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    // The return value is the new soft limit. Where the hard limit is finite, the soft limit is
    // raised to equal it, and it never goes down.
    const std::uint64_t now = RaiseOpenFileLimit();
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(now, after.rlim_cur);
    EXPECT_GE(after.rlim_cur, before.rlim_cur);
    if (before.rlim_max != RLIM_INFINITY) {
        EXPECT_EQ(after.rlim_cur, before.rlim_max);
    }
    EXPECT_EQ(RaiseOpenFileLimit(), now); // a second call changes nothing
}
