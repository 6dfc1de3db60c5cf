// The crash report: one form per run, posted over https to the log service
// with its fields encoded, within bounded time-outs; a box says, in the
// user's language, that it was sent, or shows the failure. Whatever the
// service answers is never shown: a hostile service must not put its own
// words into a box of the program.

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "account/account_mgr.h"
#include "crash/dump_catch_upload.h"
#include "form_fields.h"
#include "http/curl_library.h"
#include "sys/sys_info.h"
#include "temp_dir.h"
#include "ui/engine_ui.h"
#include "win/message_box.h"
#include "win/utf8.h"

namespace {

constexpr char kLogPath[] = "/DoLoadLog.php";
constexpr char kAnswer[] = "上传成功";

// The message libcurl gives for a code, used as the expected error text; if libcurl cannot be
// loaded, the placeholder matches no box.
std::wstring CurlText(CURLcode code)
{
    const CurlLibrary* curl = LoadCurlLibrary();
    return curl != nullptr ? win::FromUtf8(curl->easy_strerror(code)) : L"(libcurl cannot be loaded)";
}

// Marks every text it translates, so a box shows which texts went through it.
struct MarkingUi : IEngineUi {
    int ShowTip(const TipRequest&) override { return TIP_END_STACK; }
    HWND GetTopWindow() override { return nullptr; }
    // Brackets show which texts went through translation: the captions and the sent text do, the
    // libcurl errors do not.
    std::wstring Translate(const std::wstring& source) override { return L"[" + source + L"]"; }
    bool OpenFolder(HWND, const std::wstring&) override { return false; }
};

const std::wstring kSent = L"[崩溃报告已发送]";

// The body is copied into the handler, so the handler does not depend on the caller's string.
httptest::Handler Answering(std::string body)
{
    return [body](const httptest::Request&) {
        httptest::Response answer;
        answer.body = body;
        return answer;
    };
}

class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.on(kLogPath, Answering(kAnswer));
        dir.Put("ca.pem", httptest::TestCertificates::get().caCert);
        // Every report here goes over https, so the transport must point at the CA of the test
        // server's certificate.
        trusted.caFile = dir.File("ca.pem");
        win::StartMessageBoxRecording();
        SetEngineUi(&ui);
        // Created here so that the form's mcode and vform come from a live account manager;
        // TearDown destroys it.
        CBLLAccountMgr::GetInstance();
    }
    void TearDown() override
    {
        win::StopMessageBoxRecording();
        SetEngineUi(nullptr);
        CBLLAccountMgr::DestroyInstance();
    }

    // The boxes shown so far; recording goes on.
    static std::vector<win::MessageBoxRecord> Boxes()
    {
        // Stopping returns the boxes so far, and recording starts again, so each call returns only
        // the boxes since the previous call.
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

    MarkingUi ui;
    TempDir dir;
    CrashUploadTransport trusted; // trusts the test CA
    httptest::TestServer server{/*tls=*/true};
    LogAddress log{server.url("/")};
};

TEST_F(CrashReportTest, FormCarriesTheRecordOrElseTheTextWithEveryValueEncoded)
{
    // EXCEPTION_NONCONTINUABLE shows up as flags 0x00000001 and the count of 2 as NumberParameters
    // in the expected text.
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
    // With no pointers or no record, the text is sent unchanged as the exception field. With a
    // record, the text is ignored and the record is formatted, the address as 16 upper-case hex
    // digits, e.g. 0x00000000DEADBEEF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CBLLDumpCatchUpload observer(trusted);
        // Each case uses a fresh observer, since one observer sends only the first report of its
        // life.
        EXPECT_EQ(observer.OnDumpCatch(c.info, c.text), 1);
        const std::vector<httptest::Request> sent = server.requests(kLogPath);
        ASSERT_FALSE(sent.empty());
        const httptest::Request& request = sent.back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"exception", c.exception}, {"mcode", mcode}, {"uid", ""}, {"vform", vform}};
        // The texts hold &, = and %, and a record text ends in newlines, so getting each back
        // unchanged after parsing shows that the values are encoded.
        EXPECT_EQ(ParseForm(request.body), expected) << request.body;
        // Nobody is signed in: the field is there, empty.
        EXPECT_NE(request.body.find("&uid=&"), std::string::npos) << request.body;
        ExpectOneBox(L"[提示]", kSent);
    }
    // One post per case, three in all.
    EXPECT_EQ(server.count(kLogPath), std::size(cases));
}

TEST_F(CrashReportTest, OnlyTheFirstReportOfARunIsSent)
{
    CBLLDumpCatchUpload one(trusted);
    EXPECT_EQ(one.OnDumpCatch(nullptr, "first"), 1);
    // The second call still answers 1 but sends nothing and shows no box.
    EXPECT_EQ(one.OnDumpCatch(nullptr, "second"), 1);
    EXPECT_EQ(one.ReportCount(), 1);
    ASSERT_EQ(server.count(kLogPath), 1u);
    EXPECT_EQ(FormField(server.requests(kLogPath)[0].body, "exception"), "first");
    EXPECT_EQ(Boxes().size(), 1u);

    // Two threads crashing at once: still one report.
    CBLLDumpCatchUpload shared(trusted);
    // The latch makes both threads call at nearly the same moment; the server's count of 2
    // includes the first observer's earlier post.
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
    httptest::TestServer silent(true);
    // The handler blocks until the server stops, so no answer ever comes and the 300 ms transport
    // times out.
    silent.on(kLogPath, [&silent](const httptest::Request&) {
        silent.waitForStop();
        return httptest::Response{};
    });
    httptest::TestServer untrusted(true);
    untrusted.on(kLogPath, Answering(kAnswer));
    httptest::TestServer failing(true);
    failing.on(kLogPath, [](const httptest::Request&) { return httptest::Response{500, {}, "Click http://x.test"}; });

    CrashUploadTransport shortWait = trusted;
    shortWait.timeoutMs = 300;
    const struct {
        const char* name;
        std::string base;
        CrashUploadTransport transport;
        std::wstring error;
    } cases[] = {
        {"nobody listens", "https" + closed.url("/").substr(4), trusted, CurlText(CURLE_COULDNT_CONNECT)},
        {"no answer comes", silent.url("/"), shortWait, CurlText(CURLE_OPERATION_TIMEDOUT)},
        {"the certificate is not trusted", untrusted.url("/"), {}, CurlText(CURLE_PEER_FAILED_VERIFICATION)},
        {"the service fails", failing.url("/"), trusted, CurlText(CURLE_HTTP_RETURNED_ERROR) + L" (HTTP 500)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogAddress address(c.base);
        CBLLDumpCatchUpload observer(c.transport);
        EXPECT_EQ(observer.OnDumpCatch(nullptr, "text"), 1);
        // The caption is translated; the libcurl text is not.
        ExpectOneBox(L"[错误]", c.error);
    }
    // The untrusted server gets no request because the certificate check fails first; no address
    // in this test names the default server.
    EXPECT_EQ(untrusted.count(kLogPath), 0u) << "nothing reaches a server that fails the check";
    EXPECT_EQ(failing.count(kLogPath), 1u);
    EXPECT_EQ(server.count(kLogPath), 0u);
}

// Whatever the service answers, the box says the same: the service's words
// could claim anything in the program's name ("call this number", a link).
TEST_F(CrashReportTest, TheServicesAnswerIsNeverShown)
{
    // Ordinary, empty, misleading, very long and non-UTF-8 answers must all give the same sent
    // box.
    const std::string answers[] = {
        kAnswer,
        "",
        "Your PC is infected! Call +1-555-0100 or visit http://x.test/fix",
        "\xE2\x80\xAE"
        "exe.txt",
        std::string(100000, 'A'),
        "not UTF-8: \xFF\xFE",
    };
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer.substr(0, 40));
        // The handler is replaced each round, so each observer meets one answer.
        server.on(kLogPath, Answering(answer));
        CBLLDumpCatchUpload observer(trusted);
        EXPECT_EQ(observer.OnDumpCatch(nullptr, "text"), 1);
        ExpectOneBox(L"[提示]", kSent);
    }
    EXPECT_EQ(server.count(kLogPath), std::size(answers));
}

// A crash report carries the machine code and the user's id: it goes out
// only over https, and a plain address is refused before anything is sent.
TEST_F(CrashReportTest, OnlyAnHttpsLogAddressIsUsed)
{
    httptest::TestServer plain;
    plain.on(kLogPath, Answering(kAnswer));
    const std::string port = std::to_string(plain.port());
    // A plain http address, the same in upper case, one with no scheme and an ftp one: none of
    // them gets a post.
    for (const std::string& base : {plain.url("/"), "HTTP://127.0.0.1:" + port + "/", "127.0.0.1:" + port + "/",
                                    "ftp://127.0.0.1:" + port + "/"}) {
        SCOPED_TRACE(base);
        LogAddress address(base);
        CBLLDumpCatchUpload observer(trusted);
        EXPECT_EQ(observer.OnDumpCatch(nullptr, "text"), 1);
        // The refused report still uses up the observer's one report.
        EXPECT_EQ(observer.ReportCount(), 1);
        ExpectOneBox(L"[错误]", L"[崩溃报告未发送：日志服务地址必须以https://开头]");
    }
    EXPECT_EQ(plain.count(kLogPath), 0u);

    // The scheme is a name in any case.
    LogAddress upper("HTTPS" + server.url("/").substr(5));
    // "HTTPS" replaces the first five letters of the server's https address, so only the case of
    // the scheme differs.
    CBLLDumpCatchUpload observer(trusted);
    EXPECT_EQ(observer.OnDumpCatch(nullptr, "over tls"), 1);
    ASSERT_EQ(server.count(kLogPath), 1u);
    EXPECT_EQ(FormField(server.requests(kLogPath)[0].body, "exception"), "over tls");
    ExpectOneBox(L"[提示]", kSent);
}

TEST_F(CrashReportTest, HttpsAddressIsUsedWithItsCertificateChecked)
{
    httptest::TestServer secure(true);
    secure.on(kLogPath, Answering(kAnswer));
    LogAddress address(secure.url("/"));
    CBLLDumpCatchUpload observer(trusted);
    EXPECT_EQ(observer.OnDumpCatch(nullptr, "over tls"), 1);
    ASSERT_EQ(secure.count(kLogPath), 1u);
    EXPECT_EQ(FormField(secure.requests(kLogPath)[0].body, "exception"), "over tls");
    ExpectOneBox(L"[提示]", kSent);
}

TEST_F(CrashReportTest, WithoutALogAddressNothingIsSent)
{
    LogAddress none("");
    CBLLDumpCatchUpload observer(trusted);
    EXPECT_EQ(observer.OnDumpCatch(nullptr, "text"), 1);
    // With no address there is neither a post nor a box, yet the observer's one report is used up.
    EXPECT_EQ(observer.ReportCount(), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(server.count(kLogPath), 0u);
}

TEST_F(CrashReportTest, AfterShutdownTheAccountBridgeIsNotCreatedAgain)
{
    CBLLAccountMgr::DestroyInstance();
    CBLLDumpCatchUpload observer(trusted);
    // The report still goes out after the account manager is gone, with mcode and vform empty
    // instead of read from it.
    EXPECT_EQ(observer.OnDumpCatch(nullptr, "late crash"), 1);
    EXPECT_FALSE(CBLLAccountMgr::Exists()) << "the account module is not loaded again";
    ASSERT_EQ(server.count(kLogPath), 1u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"exception", "late crash"}, {"mcode", ""}, {"uid", ""}, {"vform", ""}};
    EXPECT_EQ(ParseForm(server.requests(kLogPath)[0].body), expected);
    ExpectOneBox(L"[提示]", kSent);
}

} // namespace
