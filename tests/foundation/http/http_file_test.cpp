// File downloads against a local server: whole and resumed downloads, the
// size check, cancel, pause, the local name a server suggests, and that a
// failed download never damages the file that was there.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http/curl_http_file.h"
#include "http/resume_record.h"
#include "temp_dir.h"
#include "test_server.h"
#include "text/convert.h"
#include "url/url_code.h"
#include "wait.h"

using namespace httptest;
using namespace std::chrono_literals;

namespace {

struct Progress {
    std::uint64_t received;
    std::uint64_t remoteSize;
};

// Records progress calls; the hook may stop the download.
struct Observer : CCurlHttpFileInterface {
    std::mutex lock;
    std::vector<Progress> calls;
    std::function<int(CCurlHttpFile*, std::uint64_t)> hook;

    int onProgress(CCurlHttpFile* download, std::uint64_t received, std::uint64_t remoteSize) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            calls.push_back({received, remoteSize});
        }
        return hook ? hook(download, received) : 0;
    }
};

std::wstring wide(const std::string& text) { return Utf8ToUnicode(text); }

CCurlHttpFile makeDownload(const TestServer& server, const std::string& path, const std::string& local)
{
    return CCurlHttpFile(wide(local), server.url(path), "", 2000, 5000, false);
}

using testsupport::WaitFor;

// Writes the record the client keeps beside local: it matches the address and
// the server's file (its tag and size) and names a file by device and inode.
void putRecord(const std::string& local, const std::string& address, const std::string& content, std::uint64_t device,
               std::uint64_t inode)
{
    ASSERT_TRUE(http_support::WriteResumeRecord(
        local, {http_support::AddressDigest(address), entityTag(content), content.size(), device, inode}));
}

// Runs the download and cancels it once the first bytes have arrived.
void cancelledPartway(CCurlHttpFile& download)
{
    std::thread canceller([&] {
        WaitFor([&] { return download.received() > 0; });
        download.cancel();
    });
    EXPECT_FALSE(download.doRequest());
    canceller.join();
    EXPECT_EQ(download.lastCode(), static_cast<std::uint32_t>(CURLE_ABORTED_BY_CALLBACK));
}

} // namespace

TEST(HttpFile, DownloadsAWholeFileAndReportsProgress)
{
    TestServer server;
    const std::string content = patternBytes(100000);
    server.serveFile("/f.bin", content);
    TempDir dir;

    CCurlHttpFile download = makeDownload(server, "/f.bin", dir.File("f.bin"));
    Observer observer;
    download.setObserver(&observer);
    ASSERT_TRUE(download.doRequest()) << download.getErr();
    EXPECT_TRUE(download.done());
    EXPECT_EQ(ReadFile(dir.File("f.bin")), content);
    EXPECT_EQ(download.received(), content.size());
    EXPECT_EQ(download.remoteSize(), content.size());
    EXPECT_EQ(download.responseLength(), 0u); // what goes to the file is not kept in memory
    EXPECT_GT(download.downloadSpeed(), 0.0);

    ASSERT_FALSE(observer.calls.empty());
    for (std::size_t i = 1; i < observer.calls.size(); ++i)
        EXPECT_GE(observer.calls[i].received, observer.calls[i - 1].received);
    EXPECT_EQ(observer.calls.back().received, content.size());
    EXPECT_EQ(observer.calls.back().remoteSize, content.size());
    EXPECT_EQ(listDir(dir.File()), std::vector<std::string>{"f.bin"});
}

// A record only counts when the user wrote it (their own, writable by nobody
// else, not a link) about a file of theirs: in a folder others can write,
// anyone may put one beside a file of the user's, which would then get the
// server's tail appended, or be taken as complete with nothing transferred.
TEST(HttpFile, ResumeNeverContinuesAFileThisClientDidNotMake)
{
    TestServer server;
    const std::string content = patternBytes(50000);
    server.serveFile("/r.bin", content);
    TempDir dir;
    TempDir outside;
    WriteFile(outside.File("target.txt"), "a file outside the folder");

    const auto writeRecord = [&](const std::string& path, std::uint64_t device, std::uint64_t inode) {
        putRecord(path, server.url("/r.bin"), content, device, inode);
    };
    // A record beside `beside` that names the file at path.
    const auto recordNaming = [&](const std::string& beside, const std::string& path, mode_t mode) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        writeRecord(beside, info.st_dev, info.st_ino);
        ASSERT_EQ(::chmod((beside + ".resume").c_str(), mode), 0);
    };
    // Only root can give a file to someone else.
    const auto giveAway = [](const std::string& path) {
        ASSERT_EQ(::geteuid(), 0u) << "giving a file another owner needs root";
        ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
    };
    const std::string shorter = "the user's own report";
    const std::string sameSize(content.size(), 'u');
    // A user's file with a record naming it, planted as `plant` says.
    const auto planted = [&](const std::string& before, mode_t mode, std::function<void(const std::string&)> plant) {
        return [&, before, mode, plant](const std::string& path) {
            WriteFile(path, before);
            recordNaming(path, path, mode);
            plant(path);
        };
    };
    const auto nothingMore = [](const std::string&) {};
    const auto recordGivenAway = [&](const std::string& path) { giveAway(path + ".resume"); };

    // Each case puts something at the local path before a download with resume.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> place;
    };
    const Case cases[] = {
        {"a user's shorter file", [&](const std::string& path) { WriteFile(path, "user report"); }},
        {"a user's file of the same size", [&](const std::string& path) { WriteFile(path, sameSize); }},
        {"a link to a file outside",
         [&](const std::string& path) { std::filesystem::create_symlink(outside.File("target.txt"), path); }},
        {"a record of ours beside a user's file",
         [&](const std::string& path) {
             WriteFile(path, content.substr(0, 100) + "user");
             writeRecord(path, 1, 1);
         }},
        {"a link to a file outside, with a record naming that file",
         [&](const std::string& path) {
             std::filesystem::create_symlink(outside.File("target.txt"), path);
             recordNaming(path, outside.File("target.txt"), 0644);
         }},
        {"a record of another owner", planted(shorter, 0600, recordGivenAway)},
        {"a record of another owner, the file as large as the server's", planted(sameSize, 0600, recordGivenAway)},
        {"a record the group may write", planted(shorter, 0660, nothingMore)},
        {"a record anyone may write, the file as large as the server's", planted(sameSize, 0606, nothingMore)},
        {"a link to a record elsewhere",
         [&](const std::string& path) {
             WriteFile(path, shorter);
             const std::string beside = outside.File(std::filesystem::path(path).filename().string());
             recordNaming(beside, path, 0600);
             std::filesystem::create_symlink(beside + ".resume", path + ".resume");
         }},
        {"a record naming a file of another owner", planted(shorter, 0600, giveAway)},
        {"a record naming a file of another owner, as large as the server's", planted(sameSize, 0600, giveAway)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string local = dir.File(std::string("report-") + std::to_string(&c - cases) + ".txt");
        c.place(local);
        const std::size_t before = server.count("/r.bin");

        CCurlHttpFile download = makeDownload(server, "/r.bin", local);
        download.setResumeEnabled(true);
        ASSERT_TRUE(download.doRequest()) << download.getErr();
        EXPECT_FALSE(download.isComplete()) << "taken as complete without a transfer";
        EXPECT_FALSE(std::filesystem::is_symlink(local));
        // The whole file, not a tail after other bytes.
        const std::string got = ReadFile(local);
        EXPECT_TRUE(got == content) << got.size() << " bytes, starting \"" << got.substr(0, 24) << "\"";
        const auto gets = server.requests("/r.bin");
        EXPECT_EQ(gets.size(), before + 2); // the probe and one whole transfer
        EXPECT_EQ(gets.back().header("range"), "");
    }
    EXPECT_EQ(ReadFile(outside.File("target.txt")), "a file outside the folder");
}

TEST(HttpFile, ResumeContinuesItsOwnPartialFileOnlyWhileTheServersFileIsTheSame)
{
    TestServer server;
    const std::string first = patternBytes(64 * 1024);
    server.serveFile("/big", first, {}, 4096, 5ms);
    TempDir dir;
    const std::string local = dir.File("big");

    // Cancelled partway with resume on: the partial bytes stay, with their
    // record, which nobody else may write whatever the umask allows.
    {
        const mode_t mask = ::umask(0);
        CCurlHttpFile download = makeDownload(server, "/big", local);
        download.setResumeEnabled(true);
        cancelledPartway(download);
        ::umask(mask);
    }
    std::string partial = ReadFile(local);
    ASSERT_GT(partial.size(), 0u);
    ASSERT_LT(partial.size(), first.size());
    EXPECT_EQ(partial, first.substr(0, partial.size()));
    struct stat record {};
    ASSERT_EQ(::lstat((local + ".resume").c_str(), &record), 0);
    EXPECT_EQ(record.st_mode & (S_IWGRP | S_IWOTH), 0u);

    // A new object continues from the bytes on disk, asking for the tail only
    // while the file is still the one they came from.
    {
        CCurlHttpFile download = makeDownload(server, "/big", local);
        download.setResumeEnabled(true);
        ASSERT_TRUE(download.doRequest()) << download.getErr();
        EXPECT_EQ(ReadFile(local), first);
        const Request last = server.requests("/big").back();
        EXPECT_EQ(last.header("range"), "bytes=" + std::to_string(partial.size()) + "-");
        EXPECT_EQ(last.header("if-range"), entityTag(first));
        EXPECT_FALSE(std::filesystem::exists(local + ".resume"));
    }

    // The server's file changes between two attempts: it comes whole.
    std::filesystem::remove(local);
    {
        CCurlHttpFile download = makeDownload(server, "/big", local);
        download.setResumeEnabled(true);
        cancelledPartway(download);
    }
    const std::string second = patternBytes(64 * 1024 + 7).substr(7);
    server.serveFile("/big", second, {}, 4096, 1ms);
    {
        CCurlHttpFile download = makeDownload(server, "/big", local);
        download.setResumeEnabled(true);
        ASSERT_TRUE(download.doRequest()) << download.getErr();
        EXPECT_EQ(ReadFile(local), second);
        EXPECT_EQ(server.requests("/big").back().header("range"), "");
    }
    EXPECT_EQ(listDir(dir.File()), std::vector<std::string>{"big"});
}

TEST(HttpFile, ResumeWithItsOwnCompleteFileTransfersNothing)
{
    TestServer server;
    const std::string content = patternBytes(3000);
    // The first transfer brings every byte and then one too many, so the
    // download fails with the whole file on disk.
    server.on("/c.bin", [&, calls = std::make_shared<int>(0)](const Request& request) {
        if (++*calls != 2)
            return rangeResponse(request, content);
        Response overlong{200, {{"ETag", entityTag(content)}}, content + "!"};
        overlong.withLength = false;
        overlong.blockSize = content.size();
        return overlong;
    });
    TempDir dir;
    CCurlHttpFile first = makeDownload(server, "/c.bin", dir.File("c.bin"));
    first.setResumeEnabled(true);
    EXPECT_FALSE(first.doRequest());
    ASSERT_EQ(ReadFile(dir.File("c.bin")), content);

    CCurlHttpFile download = makeDownload(server, "/c.bin", dir.File("c.bin"));
    download.setResumeEnabled(true);
    const std::size_t before = server.count("/c.bin");
    EXPECT_TRUE(download.doRequest()) << download.getErr();
    EXPECT_TRUE(download.isComplete());
    EXPECT_FALSE(download.done());
    EXPECT_EQ(server.count("/c.bin"), before + 1); // the probe only
    EXPECT_EQ(ReadFile(dir.File("c.bin")), content);
    EXPECT_EQ(listDir(dir.File()), std::vector<std::string>{"c.bin"});
}

TEST(HttpFile, WithoutResumeAnExistingFileIsReplacedOnlyByACompleteDownload)
{
    TestServer server;
    const std::string content = patternBytes(20000);
    server.serveFile("/good", content);
    server.on("/missing", [](const Request&) { return Response{404, {}, "not here"}; });
    // The probe hears of 20000 bytes, the transfer brings fewer.
    server.on("/short", [&, calls = std::make_shared<int>(0)](const Request&) {
        return Response{200, {}, content.substr(0, (*calls)++ == 0 ? 20000 : 500)};
    });
    // Part of the body, then nothing: only the time-out can end the transfer.
    server.on("/cut", [&](const Request&) {
        Response stalled{200, {}, content};
        stalled.stallAfter = 4096;
        return stalled;
    });
    const ClosedPort nobody;
    const std::string unreachable = nobody.url("/x");

    struct Case {
        std::string url;
        bool succeeds;
        const wchar_t* error; // start of the error text
        std::uint32_t timeout;
    };
    const Case cases[] = {
        {server.url("/good"), true, L"", 5000},
        {server.url("/missing"), false, L"remote file size can't get,", 5000},
        {unreachable, false, L"remote file size can't get,", 5000},
        {server.url("/short"), false, L"file download not finish,CCurlHttpFile::downloadChkFinish", 5000},
        {server.url("/cut"), false, L"Timeout was reached", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        TempDir dir;
        const std::string old = "the user's old file";
        WriteFile(dir.File("keep.bin"), old);

        CCurlHttpFile download(wide(dir.File("keep.bin")), c.url, "", 2000, c.timeout, false);
        EXPECT_EQ(download.doRequest(), c.succeeds);
        EXPECT_EQ(std::wstring(download.getErr()).rfind(c.error, 0), 0u) << download.getErr();
        EXPECT_EQ(ReadFile(dir.File("keep.bin")), c.succeeds ? content : old);
        EXPECT_EQ(listDir(dir.File()), std::vector<std::string>{"keep.bin"}); // no temporary left
    }
}

TEST(HttpFile, RepliesOtherThanSuccessCreateNoFile)
{
    TestServer server;
    // The probe succeeds, the transfer is refused.
    server.on("/flaky", [calls = std::make_shared<int>(0)](const Request&) {
        return (*calls)++ == 0 ? Response{200, {}, "0123456789"} : Response{500, {}, "error page"};
    });
    server.on("/moved", [&](const Request&) {
        return Response{302, {{"Location", server.url("/flaky")}}, "redirect page"};
    });
    // Headers never come: only the probe's time-out can end the wait.
    server.on("/late", [&](const Request&) {
        server.waitForStop();
        return Response{200, {}, "late"};
    });

    const std::pair<const char*, const wchar_t*> cases[] = {
        {"/flaky", L"HTTP 500"},
        {"/moved", L"remote file size can't get,"},
        {"/late", L"remote file size can't get,"},
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        TempDir dir;
        CCurlHttpFile download(wide(dir.File("new.bin")), server.url(path), "", 2000, 100, false);
        EXPECT_FALSE(download.doRequest());
        EXPECT_NE(std::wstring(download.getErr()).find(error), std::wstring::npos) << download.getErr();
        EXPECT_TRUE(listDir(dir.File()).empty());
    }
}

TEST(HttpFile, AServerThatDoesNotTellTheSizeIsRefused)
{
    TestServer server;
    server.on("/chunked", [](const Request&) {
        Response unknown{200, {}, "some bytes"};
        unknown.withLength = false;
        return unknown;
    });
    TempDir dir;

    CCurlHttpFile toFile = makeDownload(server, "/chunked", dir.File("x"));
    EXPECT_FALSE(toFile.doRequest());
    EXPECT_EQ(std::wstring(toFile.getErr()).rfind(L"disk not enough space,", 0), 0u) << toFile.getErr();

    CCurlHttpFile toMemory(L"", server.url("/chunked"), "", 2000, 5000, false);
    EXPECT_FALSE(toMemory.doRequest());
    EXPECT_EQ(std::wstring(toMemory.getErr()), L"file download not finish,CCurlHttpFile::downloadChkFinish");
}

TEST(HttpFile, AFailedDownloadWithoutResumeLeavesNoPartialFile)
{
    TestServer server;
    server.serveFile("/big", patternBytes(64 * 1024), {}, 4096, 20ms);
    TempDir dir;

    CCurlHttpFile download = makeDownload(server, "/big", dir.File("big"));
    cancelledPartway(download);
    EXPECT_TRUE(listDir(dir.File()).empty());
}

TEST(HttpFile, MoreBytesThanAnnouncedEndTheDownload)
{
    TestServer server;
    // The probe hears of 10 bytes; the transfer streams 64 MiB without a length.
    const std::string flood(64u << 20, 'x');
    server.on("/flood", [&, calls = std::make_shared<int>(0)](const Request&) {
        if ((*calls)++ == 0)
            return Response{200, {}, "0123456789"};
        Response endless{200, {}, flood};
        endless.withLength = false;
        endless.blockSize = 64 * 1024;
        return endless;
    });
    TempDir dir;

    CCurlHttpFile download = makeDownload(server, "/flood", dir.File("flood"));
    EXPECT_FALSE(download.doRequest());
    EXPECT_EQ(std::wstring(download.getErr()).rfind(L"file down size is not match,CCurlHttpFile::onWrite", 0), 0u)
        << download.getErr();
    EXPECT_EQ(download.responseLength(), 0u);
    EXPECT_TRUE(listDir(dir.File()).empty());
    EXPECT_LT(server.pacedBytesSent(), flood.size() / 2);
}

TEST(HttpFile, AnObserverCanStopTheDownload)
{
    TestServer server;
    server.serveFile("/obs", patternBytes(64 * 1024), {}, 4096, 10ms);
    TempDir dir;

    CCurlHttpFile download = makeDownload(server, "/obs", dir.File("obs"));
    Observer observer;
    observer.hook = [](CCurlHttpFile*, std::uint64_t received) { return received > 0 ? 1 : 0; };
    download.setObserver(&observer);
    EXPECT_FALSE(download.doRequest());
    EXPECT_EQ(download.lastCode(), static_cast<std::uint32_t>(CURLE_ABORTED_BY_CALLBACK));
}

TEST(HttpFile, PauseAndResumeAreCarriedOutByTheTransfer)
{
    TestServer server;
    const std::string content = patternBytes(16 * 4096);
    server.serveFile("/p", content, {}, 4096, 10ms);
    TempDir dir;

    CCurlHttpFile download = makeDownload(server, "/p", dir.File("p"));
    Observer observer;
    download.setObserver(&observer);
    const auto progressCalls = [&] {
        std::lock_guard<std::mutex> guard(observer.lock);
        return observer.calls.size();
    };
    // No transfer: nothing to pause or resume.
    EXPECT_FALSE(download.pause());
    EXPECT_FALSE(download.resume());

    std::atomic<bool> pausedSeen{false};
    std::atomic<std::uint64_t> heldAt{0};
    std::atomic<bool> heldStill{false};
    std::thread controller([&] {
        WaitFor([&] { return download.received() > 0; });
        EXPECT_TRUE(download.resume()); // not paused: nothing to do
        EXPECT_TRUE(download.pause());
        pausedSeen = WaitFor([&] { return download.isPaused(); });
        heldAt = download.received();
        // Bytes the transfer has not taken wait for it, and it has looked at
        // its connection twice since (each look ends with a progress call):
        // had the pause not held, it would have taken them.
        EXPECT_TRUE(WaitFor([&] { return server.pacedBytesSent() > heldAt; }));
        const std::size_t calls = progressCalls();
        EXPECT_TRUE(WaitFor([&] { return progressCalls() >= calls + 2; }));
        heldStill = download.received() == heldAt;
        EXPECT_TRUE(download.resume());
    });
    ASSERT_TRUE(download.doRequest()) << download.getErr();
    controller.join();
    EXPECT_TRUE(pausedSeen);
    EXPECT_TRUE(heldStill);
    EXPECT_LT(heldAt.load(), content.size());
    EXPECT_FALSE(download.isPaused());
    EXPECT_EQ(ReadFile(dir.File("p")), content);
}

TEST(HttpFile, TheServersSuggestedNameNeverLeavesTheFolder)
{
    TestServer server;
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::string expected; // the file name inside the folder
    };
    const Case cases[] = {
        {{{"Content-Disposition", "attachment; filename=\"../../x\""}}, "x"},
        {{{"Content-Disposition", "attachment; filename=/etc/passwd"}}, "passwd"},
        {{{"Content-Disposition", "attachment; filename=\"a\\b\""}}, "b"},
        {{{"Content-Disposition", "attachment; filename=\"..\""}}, "file.bin"},
        {{{"Content-Disposition", "attachment; filename=\"\""}}, "file.bin"},
        {{{"Content-Disposition", "attachment; filename=\"dir/..\""}}, "file.bin"},
        // Header names in any case, as HTTP/2 sends them in lower case.
        {{{"content-disposition", "attachment; filename=low.txt"}}, "low.txt"},
        {{{"Content-Disposition", "attachment; filename=\"my photo.jpg\"; size=3"}}, "my photo.jpg"},
        {{{"Content-Disposition", "attachment; size=3; filename=\"a;b.txt\""}}, "a;b.txt"},
        {{{"Content-Disposition", "attachment;filename = plain.txt;size=3"}}, "plain.txt"},
        // A filename in another header is not taken.
        {{{"Content-Disposition", "inline"}, {"X-Other", "filename=evil.exe"}}, "file.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        server.serveFile("/dl/file.bin", "0123456789", c.headers);
        TempDir top;
        const std::string folder = top.File("inbox");

        CCurlHttpFile download;
        download.setUrl(server.url("/dl/file.bin"));
        ASSERT_TRUE(download.setLocalPath(download.url(), wide(folder))) << download.getErr();
        EXPECT_EQ(download.localPath(), wide(folder + "/" + c.expected));
        ASSERT_TRUE(download.doRequest()) << download.getErr();
        EXPECT_EQ(listDir(folder), std::vector<std::string>{c.expected});
        EXPECT_EQ(listDir(top.File()), std::vector<std::string>{"inbox"});
    }
}

TEST(HttpFile, NamesComeFromTheUrlWhenTheServerSuggestsNone)
{
    TestServer server;
    server.serveFile("/a/b/photo%201.jpg", "x");

    // The query and fragment are no part of the name: they would put a
    // token into a file name, or a name of their own after a '/'.
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"/a/b/photo 1.jpg?size=2", L"photo 1.jpg"},
        {"/a/b/photo.jpg?n=5&token=SECRET42", L"photo.jpg"},
        {"/a/b/photo.jpg#part", L"photo.jpg"},
        {"/a/b/photo.jpg?next=/c/evil.sh#x", L"photo.jpg"},
        {"/a/b/photo.jpg#/c/evil.sh", L"photo.jpg"},
        {"/a/b/q%3F.jpg?x", L"q%3F.jpg"}, // an escaped '?' belongs to the name
        // Escaped separators stay escaped: the name cannot climb out of the folder.
        {"/dl/up%2F..%2Fevil", L"up%2F..%2Fevil"},
        // An escaped NUL stays escaped instead of cutting the name short.
        {"/dl/run.sh%00.jpg", L"run.sh%00.jpg"},
        {"/dir/", nullptr},
        {"/dir/?name=x.jpg", nullptr},
        // A name that would hide the file is not taken.
        {"/dl/..%2F..%2Fevil", nullptr},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        std::wstring name;
        EXPECT_EQ(CCurlHttpFile::remoteFileName(server.url(path), name), expected != nullptr);
        EXPECT_EQ(name, expected != nullptr ? expected : L"");
    }
    std::wstring name;
    EXPECT_FALSE(CCurlHttpFile::remoteFileName("", name));

    // An empty folder is no folder, not the current one.
    EXPECT_EQ(CCurlHttpFile::makeLocalPath(server.url("/a/b/photo.jpg"), L""), L"");
}

// Bidirectional controls make a name read otherwise than it is:
// "a\u202Egpj.sh" shows as "ash.jpg". Neither the server's name nor the
// address may bring one.
TEST(HttpFile, NamesWithBidirectionalControlsAreRefused)
{
    TestServer server;
    const std::pair<const char*, const char*> marks[] = {
        {"U+061C", "%D8%9C"},    {"U+200E", "%E2%80%8E"}, {"U+200F", "%E2%80%8F"}, {"U+202A", "%E2%80%AA"},
        {"U+202B", "%E2%80%AB"}, {"U+202C", "%E2%80%AC"}, {"U+202D", "%E2%80%AD"}, {"U+202E", "%E2%80%AE"},
        {"U+2066", "%E2%81%A6"}, {"U+2067", "%E2%81%A7"}, {"U+2068", "%E2%81%A8"}, {"U+2069", "%E2%81%A9"},
    };
    for (const auto& [mark, escaped] : marks) {
        SCOPED_TRACE(mark);
        std::wstring name;
        EXPECT_FALSE(CCurlHttpFile::remoteFileName(server.url(std::string("/dl/a") + escaped + "gpj.sh"), name));
        EXPECT_EQ(name, L"");

        // The server's name is refused; the address names the file instead.
        server.serveFile("/dl/offered.jpg", "x",
                         {{"Content-Disposition", "attachment; filename=\"a" + UrlDecode(escaped) + "gpj.sh\""}});
        EXPECT_TRUE(CCurlHttpFile::remoteFileName(server.url("/dl/offered.jpg"), name));
        EXPECT_EQ(name, L"offered.jpg");
    }
    // Letters of right-to-left scripts are names like any other.
    std::wstring name;
    EXPECT_TRUE(CCurlHttpFile::remoteFileName(server.url("/dl/%D7%A9%D7%9C%D7%95%D7%9D.jpg"), name));
    EXPECT_EQ(name, L"\u05E9\u05DC\u05D5\u05DD.jpg");
}

TEST(HttpFile, AServerChosenNameNeverReplacesAFile)
{
    TestServer server;
    server.serveFile("/dl/notes.txt", "server notes");
    server.serveFile("/dl/file.bin", "server bytes", {{"Content-Disposition", "attachment; filename=.bashrc"}});
    TempDir dir;
    const std::string folder = dir.File("inbox");
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/notes.txt", "the user's notes");

    // Each download of the same name gets a fresh one.
    for (const char* expected : {"notes (2).txt", "notes (3).txt"}) {
        CCurlHttpFile download;
        download.setUrl(server.url("/dl/notes.txt"));
        ASSERT_TRUE(download.setLocalPath(download.url(), wide(folder))) << download.getErr();
        EXPECT_EQ(download.localPath(), wide(folder + "/" + expected));
        ASSERT_TRUE(download.doRequest()) << download.getErr();
        EXPECT_EQ(ReadFile(folder + "/" + expected), "server notes");
    }
    EXPECT_EQ(ReadFile(folder + "/notes.txt"), "the user's notes");

    // A link put in place of a reserved name is neither followed nor replaced.
    TempDir outside;
    WriteFile(outside.File("target.txt"), "outside");
    CCurlHttpFile swapped;
    swapped.setUrl(server.url("/dl/notes.txt"));
    ASSERT_TRUE(swapped.setLocalPath(swapped.url(), wide(folder))) << swapped.getErr();
    const std::string reserved = UnicodeToUtf8(swapped.localPath());
    std::filesystem::remove(reserved);
    std::filesystem::create_symlink(outside.File("target.txt"), reserved);
    EXPECT_FALSE(swapped.doRequest());
    EXPECT_TRUE(std::filesystem::is_symlink(reserved));
    EXPECT_EQ(ReadFile(outside.File("target.txt")), "outside");
    std::filesystem::remove(reserved);

    // A dot-file name from the server is not taken: the address names the file.
    CCurlHttpFile dotted;
    ASSERT_TRUE(dotted.setLocalPath(server.url("/dl/file.bin"), wide(folder))) << dotted.getErr();
    EXPECT_EQ(dotted.localPath(), wide(folder + "/file.bin"));

    // Names that would hide the file, that a control byte cuts short or that
    // read otherwise than they are.
    for (const char* path : {"/x/.bashrc", "/x/a%0Ab.txt", "/x/tab%09.txt", "/x/a%E2%80%AEgpj.sh"}) {
        SCOPED_TRACE(path);
        CCurlHttpFile refused;
        EXPECT_FALSE(refused.setLocalPath(server.url(path), wide(folder)));
        EXPECT_EQ(refused.localPath(), L"");
    }
    EXPECT_EQ(listDir(folder), (std::vector<std::string>{"file.bin", "notes (2).txt", "notes (3).txt", "notes.txt"}));

    // An empty folder is not the current folder: the user's .bashrc there stays.
    TempDir home;
    WriteFile(home.File(".bashrc"), "the user's shell setup");
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(home.Path());
    CCurlHttpFile noFolder;
    noFolder.setUrl(server.url("/dl/file.bin"));
    const bool chosen = noFolder.setLocalPath(noFolder.url(), L"");
    if (chosen)
        noFolder.doRequest();
    std::filesystem::current_path(was);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(noFolder.localPath(), L"");
    EXPECT_EQ(ReadFile(home.File(".bashrc")), "the user's shell setup");
    EXPECT_EQ(listDir(home.File()), std::vector<std::string>{".bashrc"});
}

TEST(HttpFile, OnlyWebAddressesAreFetched)
{
    TempDir dir;
    WriteFile(dir.File("secret.txt"), "LOCAL-SECRET");
    const std::string address = "file://" + dir.File("secret.txt");

    EXPECT_EQ(CCurlHttpFile::remoteFileSize(address), 0u);
    CCurlHttpFile download(wide(dir.File("copy.txt")), address, "", 2000, 5000, false);
    EXPECT_FALSE(download.doRequest());
    CCurlHttpFile toMemory(L"", address, "", 2000, 5000, false);
    EXPECT_FALSE(toMemory.doRequest());
    EXPECT_EQ(toMemory.responseLength(), 0u);
    EXPECT_EQ(listDir(dir.File()), std::vector<std::string>{"secret.txt"});
}

TEST(HttpFile, ErrorTextsCarryNoQueryOrPassword)
{
    TestServer server;
    CCurlHttpFile download(
        L"", "http://user:pa55word@127.0.0.1:" + std::to_string(server.port()) + "/missing?token=t0k3n#frag", "", 2000,
        5000, false);
    EXPECT_FALSE(download.doRequest());
    const std::wstring error = download.getErr();
    EXPECT_NE(error.find(L"/missing,"), std::wstring::npos) << error;
    for (const wchar_t* secret : {L"t0k3n", L"pa55word", L"frag"})
        EXPECT_EQ(error.find(secret), std::wstring::npos) << error;
}

TEST(HttpFile, ProbesCheckCertificatesLikeTheTransfer)
{
    TestServer server(/*tls=*/true);
    server.serveFile("/s.bin", "secure bytes", {{"Content-Disposition", "attachment; filename=named.bin"}});
    TempDir dir;
    const std::string caFile = dir.File("ca.pem");
    WriteFile(caFile, TestCertificates::get().caCert);
    CCurlProbeOptions trustTestCa;
    trustTestCa.caFile = caFile;

    EXPECT_EQ(CCurlHttpFile::remoteFileSize(server.url("/s.bin")), 0u);
    EXPECT_EQ(CCurlHttpFile::remoteFileSize(server.url("/s.bin"), trustTestCa), 12u);
    // An untrusted server's suggested name is not heard.
    std::wstring name;
    EXPECT_TRUE(CCurlHttpFile::remoteFileName(server.url("/s.bin"), name));
    EXPECT_EQ(name, L"s.bin");
    EXPECT_TRUE(CCurlHttpFile::remoteFileName(server.url("/s.bin"), name, trustTestCa));
    EXPECT_EQ(name, L"named.bin");

    CCurlHttpFile refused = makeDownload(server, "/s.bin", dir.File("out"));
    EXPECT_FALSE(refused.doRequest());
    EXPECT_FALSE(std::filesystem::exists(dir.File("out")));

    CCurlHttpFile trusted(wide(dir.File("out")), server.url("/s.bin"), caFile, 2000, 5000, false);
    ASSERT_TRUE(trusted.doRequest()) << trusted.getErr();
    EXPECT_EQ(ReadFile(dir.File("out")), "secure bytes");
}

TEST(HttpFile, LocalFailuresAreReported)
{
    TestServer server;
    server.serveFile("/l.bin", "0123456789");
    TempDir dir;
    WriteFile(dir.File("plain"), "a file, not a folder");

    CCurlHttpFile download;
    EXPECT_FALSE(download.setLocalPath(server.url("/l.bin"), wide(dir.File("plain/sub"))));
    EXPECT_EQ(std::wstring(download.getErr()), L"Create Dir Err," + wide(dir.File("plain/sub")));

    CCurlHttpFile blocked = makeDownload(server, "/l.bin", dir.File("plain/l.bin"));
    EXPECT_FALSE(blocked.doRequest());
    EXPECT_EQ(std::wstring(blocked.getErr())
                  .rfind(L"file can't open," + wide(dir.File("plain/l.bin")) + L",CCurlHttpFile::localFileInit\r\n", 0),
              0u)
        << blocked.getErr();
}
