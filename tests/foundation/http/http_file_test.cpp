// File downloads against a local server: whole and resumed downloads, the
// size check, cancel, pause, the local name a server suggests, and that a
// failed download never damages the file that was there.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http/curl_http_file.h"
#include "temp_dir.h"
#include "test_server.h"
#include "text/convert.h"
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

std::wstring wide(const std::string& text)
{
    return Utf8ToUnicode(text);
}

CCurlHttpFile makeDownload(const TestServer& server, const std::string& path, const std::string& local)
{
    return CCurlHttpFile(wide(local), server.url(path), "", 2000, 5000, false);
}

using testsupport::WaitFor;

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
    EXPECT_EQ(std::string(download.response(), download.responseLength()), content);
    EXPECT_GT(download.downloadSpeed(), 0.0);

    ASSERT_FALSE(observer.calls.empty());
    for (std::size_t i = 1; i < observer.calls.size(); ++i)
        EXPECT_GE(observer.calls[i].received, observer.calls[i - 1].received);
    EXPECT_EQ(observer.calls.back().received, content.size());
    EXPECT_EQ(observer.calls.back().remoteSize, content.size());
    EXPECT_EQ(listDir(dir.File()), std::vector<std::string>{"f.bin"});
}

TEST(HttpFile, ResumeContinuesFromAPartialFile)
{
    TestServer server;
    const std::string content = patternBytes(50000);
    server.serveFile("/r.bin", content);
    TempDir dir;
    WriteFile(dir.File("r.bin"), content.substr(0, 12345));

    CCurlHttpFile download = makeDownload(server, "/r.bin", dir.File("r.bin"));
    download.setResumeEnabled(true);
    ASSERT_TRUE(download.doRequest()) << download.getErr();
    EXPECT_EQ(ReadFile(dir.File("r.bin")), content);
    EXPECT_EQ(download.received(), content.size());
    const auto gets = server.requests("/r.bin");
    ASSERT_EQ(gets.size(), 2u); // the size probe, then the ranged transfer
    EXPECT_EQ(gets[1].header("range"), "bytes=12345-");
}

TEST(HttpFile, ResumeWithACompleteFileTransfersNothing)
{
    TestServer server;
    const std::string content = patternBytes(3000);
    server.serveFile("/c.bin", content);
    TempDir dir;
    WriteFile(dir.File("c.bin"), content);

    CCurlHttpFile download = makeDownload(server, "/c.bin", dir.File("c.bin"));
    download.setResumeEnabled(true);
    EXPECT_TRUE(download.doRequest()) << download.getErr();
    EXPECT_TRUE(download.isComplete());
    EXPECT_FALSE(download.done());
    EXPECT_EQ(server.count("/c.bin"), 1u); // the probe only
    EXPECT_EQ(ReadFile(dir.File("c.bin")), content);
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

TEST(HttpFile, CancelStopsTheTransferAndALaterResumeFinishesIt)
{
    TestServer server;
    const std::string content = patternBytes(64 * 1024);
    server.serveFile("/big", content, {}, 4096, 20ms);
    TempDir dir;

    CCurlHttpFile download = makeDownload(server, "/big", dir.File("big"));
    std::thread canceller([&] {
        WaitFor([&] { return download.received() > 0; });
        download.cancel();
    });
    EXPECT_FALSE(download.doRequest());
    canceller.join();
    EXPECT_EQ(download.lastCode(), static_cast<std::uint32_t>(CURLE_ABORTED_BY_CALLBACK));
    const std::string partial = ReadFile(dir.File("big"));
    EXPECT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), content.size());
    EXPECT_EQ(partial, content.substr(0, partial.size()));

    // The same object continues from the bytes on disk.
    download.setResumeEnabled(true);
    ASSERT_TRUE(download.doRequest()) << download.getErr();
    EXPECT_EQ(ReadFile(dir.File("big")), content);
    EXPECT_EQ(server.requests("/big").back().header("range"), "bytes=" + std::to_string(partial.size()) + "-");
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

    std::wstring name;
    EXPECT_TRUE(CCurlHttpFile::remoteFileName(server.url("/a/b/photo 1.jpg?size=2"), name));
    EXPECT_EQ(name, L"photo 1.jpg?size=2");
    EXPECT_FALSE(CCurlHttpFile::remoteFileName("", name));
    EXPECT_FALSE(CCurlHttpFile::remoteFileName(server.url("/dir/"), name));
    // Escaped separators stay escaped: the name cannot climb out of the folder.
    EXPECT_TRUE(CCurlHttpFile::remoteFileName(server.url("/dl/..%2F..%2Fevil"), name));
    EXPECT_EQ(name, L"..%2F..%2Fevil");

    // An empty folder means the current folder.
    const std::wstring local = CCurlHttpFile::makeLocalPath(server.url("/a/b/photo.jpg"), L"");
    EXPECT_EQ(local, wide(std::filesystem::current_path().string()) + L"/photo.jpg");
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
    EXPECT_EQ(std::wstring(blocked.getErr()).rfind(L"file can't open," + wide(dir.File("plain/l.bin")) +
                                                       L",CCurlHttpFile::localFileInit\r\n",
                                                   0),
              0u)
        << blocked.getErr();
}
