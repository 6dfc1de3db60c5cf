// The crash report: one form per run, posted to the log service with its
// fields encoded, within bounded time-outs, and the answer or the failure
// shown in a box.

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <latch>
#include <thread>

#include "account/account_mgr.h"
#include "crash/dump_catch_upload.h"
#include "form_fields.h"
#include "sys/sys_info.h"
#include "temp_dir.h"
#include "win/message_box.h"
#include "win/utf8.h"

namespace {

constexpr char kLogPath[] = "/DoLoadLog.php";
constexpr char kAnswer[] = "上传成功";

std::wstring CurlText(CURLcode code) { return win::FromUtf8(curl_easy_strerror(code)); }

class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.on(kLogPath, [](const httptest::Request&) {
            httptest::Response answer;
            answer.body = kAnswer;
            return answer;
        });
        win::StartMessageBoxRecording();
        CBLLAccountMgr::GetInstance();
    }
    void TearDown() override
    {
        win::StopMessageBoxRecording();
        CBLLAccountMgr::DestroyInstance();
    }

    // The boxes shown so far; recording goes on.
    static std::vector<win::MessageBoxRecord> Boxes()
    {
        std::vector<win::MessageBoxRecord> boxes = win::StopMessageBoxRecording();
        win::StartMessageBoxRecording();
        return boxes;
    }

    static void ExpectOneBox(const std::wstring& caption, const std::wstring& text)
    {
        const std::vector<win::MessageBoxRecord> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].type, MB_SYSTEMMODAL);
    }

    httptest::TestServer server;
    LogAddress log{server.url("/")};
};

TEST_F(CrashReportTest, FormCarriesTheRecordOrElseTheTextWithEveryValueEncoded)
{
    EXCEPTION_RECORD record{EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, reinterpret_cast<void*>(0xdeadbeef),
                            2};
    EXCEPTION_POINTERS withRecord{&record, nullptr};
    EXCEPTION_POINTERS withoutRecord{nullptr, nullptr};
    const std::string os = win::ToUtf8(CSysInfo::GetOSName());
    const struct {
        EXCEPTION_POINTERS* info;
        const char* text;
        std::string exception;
    } cases[] = {
        {nullptr, "crash & more=1 100% +", "crash & more=1 100% +"},
        {&withoutRecord, "a=b&c", "a=b&c"},
        {&withRecord, "ignored",
         "ExceptionCode:0xc0000005,ExceptionFlags:0x00000001,SysName:" + os +
             ",ExceptionAddress:0x00000000DEADBEEF,NumberParameters:0x00000002\n\n\n"},
    };
    CBLLAccountMgr* account = CBLLAccountMgr::GetInstance();
    const std::string vform = win::ToUtf8(account->GetUpdateInfo()->GetVersionInfo());
    const std::string mcode = win::ToUtf8(account->GetUpdateInfo()->GetMachineCode());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CBLLDumpCatchUpload observer;
        EXPECT_EQ(observer.OnDumpCatch(c.info, c.text), 1);
        const std::vector<httptest::Request> sent = server.requests(kLogPath);
        ASSERT_FALSE(sent.empty());
        const httptest::Request& request = sent.back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"exception", c.exception}, {"mcode", mcode}, {"uid", ""}, {"vform", vform}};
        EXPECT_EQ(ParseForm(request.body), expected) << request.body;
        // Nobody is signed in: the field is there, empty.
        EXPECT_NE(request.body.find("&uid=&"), std::string::npos) << request.body;
        ExpectOneBox(L"提示", win::FromUtf8(kAnswer));
    }
    EXPECT_EQ(server.count(kLogPath), std::size(cases));
}

TEST_F(CrashReportTest, OnlyTheFirstReportOfARunIsSent)
{
    CBLLDumpCatchUpload one;
    EXPECT_EQ(one.OnDumpCatch(nullptr, "first"), 1);
    EXPECT_EQ(one.OnDumpCatch(nullptr, "second"), 1);
    EXPECT_EQ(one.ReportCount(), 1);
    ASSERT_EQ(server.count(kLogPath), 1u);
    EXPECT_EQ(FormField(server.requests(kLogPath)[0].body, "exception"), "first");
    EXPECT_EQ(Boxes().size(), 1u);

    // Two threads crashing at once: still one report.
    CBLLDumpCatchUpload shared;
    std::latch start(2);
    auto crash = [&] {
        start.arrive_and_wait();
        EXPECT_EQ(shared.OnDumpCatch(nullptr, "together"), 1);
    };
    std::thread a(crash);
    std::thread b(crash);
    a.join();
    b.join();
    EXPECT_EQ(shared.ReportCount(), 1);
    EXPECT_EQ(server.count(kLogPath), 2u);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(CrashReportTest, FailuresShowTheClientsErrorUnderTheErrorTitle)
{
    httptest::ClosedPort closed;
    httptest::TestServer silent;
    silent.on(kLogPath, [&silent](const httptest::Request&) {
        silent.waitForStop();
        return httptest::Response{};
    });
    httptest::TestServer untrusted(true);
    untrusted.on(kLogPath, [](const httptest::Request&) { return httptest::Response{}; });

    CrashUploadTransport shortWait;
    shortWait.timeoutMs = 300;
    const struct {
        const char* name;
        std::string base;
        CrashUploadTransport transport;
        CURLcode code;
    } cases[] = {
        {"nobody listens", closed.url("/"), {}, CURLE_COULDNT_CONNECT},
        {"no answer comes", silent.url("/"), shortWait, CURLE_OPERATION_TIMEDOUT},
        {"the certificate is not trusted", untrusted.url("/"), {}, CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogAddress address(c.base);
        CBLLDumpCatchUpload observer(c.transport);
        EXPECT_EQ(observer.OnDumpCatch(nullptr, "text"), 1);
        ExpectOneBox(L"错误", CurlText(c.code));
    }
    EXPECT_EQ(untrusted.count(kLogPath), 0u) << "nothing reaches a server that fails the check";
    EXPECT_EQ(server.count(kLogPath), 0u);
}

TEST_F(CrashReportTest, HttpsAddressIsUsedWithItsCertificateChecked)
{
    httptest::TestServer secure(true);
    secure.on(kLogPath, [](const httptest::Request&) {
        httptest::Response answer;
        answer.body = kAnswer;
        return answer;
    });
    TempDir dir;
    dir.Put("ca.pem", httptest::TestCertificates::get().caCert);
    LogAddress address(secure.url("/"));
    CrashUploadTransport trusted;
    trusted.caFile = dir.File("ca.pem");
    CBLLDumpCatchUpload observer(trusted);
    EXPECT_EQ(observer.OnDumpCatch(nullptr, "over tls"), 1);
    ASSERT_EQ(secure.count(kLogPath), 1u);
    EXPECT_EQ(FormField(secure.requests(kLogPath)[0].body, "exception"), "over tls");
    ExpectOneBox(L"提示", win::FromUtf8(kAnswer));
}

TEST_F(CrashReportTest, WithoutALogAddressNothingIsSent)
{
    LogAddress none("");
    CBLLDumpCatchUpload observer;
    EXPECT_EQ(observer.OnDumpCatch(nullptr, "text"), 1);
    EXPECT_EQ(observer.ReportCount(), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(server.count(kLogPath), 0u);
}

TEST_F(CrashReportTest, AfterShutdownTheAccountBridgeIsNotCreatedAgain)
{
    CBLLAccountMgr::DestroyInstance();
    CBLLDumpCatchUpload observer;
    EXPECT_EQ(observer.OnDumpCatch(nullptr, "late crash"), 1);
    EXPECT_FALSE(CBLLAccountMgr::Exists()) << "the account module is not loaded again";
    ASSERT_EQ(server.count(kLogPath), 1u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"exception", "late crash"}, {"mcode", ""}, {"uid", ""}, {"vform", ""}};
    EXPECT_EQ(ParseForm(server.requests(kLogPath)[0].body), expected);
    ExpectOneBox(L"提示", win::FromUtf8(kAnswer));
}

} // namespace
