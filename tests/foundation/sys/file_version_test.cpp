// The version record in the program's binaries, and the kernel's version.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "named_pipe.h"
#include "sys/file_version.h"
#include "sys/versions.h"
#include "temp_dir.h"
#include "win/errors.h"

TEST(FileVersion, OnlyTheProgramsBinariesCarryTheRecord)
{
    // This test program is built with the record, as the program's binaries are.
    const VersionRecord own{TEST_VERSION_MAJOR, TEST_VERSION_MINOR, TEST_VERSION_BUILD, TEST_VERSION_REVISION};
    // The macros hold the version this test binary was built with. IsKnown must hold so that the
    // match below cannot come from a failed query, which yields VersionRecord{} as the cases
    // further down expect.
    ASSERT_TRUE(own.IsKnown());
    // /proc/self/exe resolves to the running binary's own path, so the query reads the real file
    // rather than a link to it.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(QueryFileVersion(self.wstring()), own);

    TempDir tmp;
    tmp.Put("empty", "");
    testsupport::MakeNamedPipe(tmp.Path() / "pipe");
    std::filesystem::create_symlink(self, tmp.Path() / "program-link");
    // Holding those bytes is not enough: without an ELF file around them the record must still be
    // refused.
    tmp.Put("marker.txt", std::string("BVHEIC\0\0\3\0\0\0\6\0\0\0", 16)); // the note's bytes, but no ELF file
    struct Case {
        const char* what;
        std::wstring path;
        DWORD error;
    } cases[] = {
        {"another program", L"/bin/sh", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"an empty file", tmp.W("empty"), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a data file", tmp.W("marker.txt"), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a folder", tmp.W(), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a missing file", tmp.W("missing"), ERROR_FILE_NOT_FOUND},
        {"a named pipe (never waited on)", tmp.W("pipe"), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a link, even to the program", tmp.W("program-link"), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a device", L"/dev/zero", ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Read on a thread of its own: a reader blocked on the pipe is let go
        // by a writer, and the case fails instead of hanging.
        struct Outcome {
            VersionRecord queried;
            DWORD error = 0;
            bool read = true;
            VersionRecord untouched{9, 9, 9, 9};
        };
        auto outcome = std::async(std::launch::async, [&c] {
            Outcome o;
            // Clearing the last error first means any code seen afterwards was set by this query.
            SetLastError(0);
            o.queried = QueryFileVersion(c.path);
            o.error = GetLastError();
            o.read = ReadFileVersionRecord(c.path, o.untouched);
            return o;
        });
        // The predicate polls the future without blocking. A false result ends the test with the
        // case's name rather than leaving a reader hung on the pipe.
        ASSERT_TRUE(testsupport::WaitForUnblocking(tmp.Path() / "pipe", [&] {
            return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        })) << c.what;
        const Outcome o = outcome.get();
        EXPECT_EQ(o.queried, VersionRecord{}) << c.what;
        EXPECT_EQ(o.error, c.error) << c.what;
        EXPECT_FALSE(o.read) << c.what;
        EXPECT_EQ(o.untouched, (VersionRecord{9, 9, 9, 9})) << c.what;
    }
}

TEST(FileVersion, KernelReleases)
{
    // A release maps to major, minor, build and revision. The fourth number is the first number
    // after the third part, so "6.1.0-18-amd64" gives 18 and "4.19.0-rc3+" gives 3. A missing part
    // reads 0, parts past the fourth are dropped, and a value beyond 32 bits saturates at
    // 4294967295. A release not starting with a digit fails.
    struct Case {
        const char* release;
        bool ok;
        VersionRecord version;
    } cases[] = {
        {"6.1.0-18-amd64", true, {6, 1, 0, 18}},
        {"5.15.0", true, {5, 15, 0, 0}},
        {"6.8.0-1010-azure", true, {6, 8, 0, 1010}},
        {"4.19.0-rc3+", true, {4, 19, 0, 3}},
        {"6.2.1.7.9", true, {6, 2, 1, 7}},
        {"99999999999.1", true, {4294967295u, 1, 0, 0}},
        {"", false, {}},
        {"v6.1", false, {}},
    };
    for (const auto& c : cases) {
        VersionRecord v;
        EXPECT_EQ(ParseKernelRelease(c.release, v), c.ok) << c.release;
        // On failure the output still equals a default record, as it was constructed.
        EXPECT_EQ(v, c.version) << c.release;
    }
    VersionRecord running;
    ASSERT_TRUE(ReadKernelVersion(running));
    // GetSystemVersion is expected to report the same numbers ReadKernelVersion reads from the
    // running kernel.
    EXPECT_EQ(*GetSystemVersion(), running);
}
