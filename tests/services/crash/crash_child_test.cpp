// Real crashes: a child program registers the crash observer as the
// program does and then crashes. The report reaches the log service once,
// and the child still dies of its signal.

#include <gtest/gtest.h>

#include <csignal>

#include "account/account_mgr.h"
#include "child_process.h"
#include "form_fields.h"
#include "sys/sys_info.h"
#include "temp_dir.h"
#include "wait.h"
#include "win/module.h"
#include "win/utf8.h"

namespace {

constexpr char kLogPath[] = "/DoLoadLog.php";

// The child program is looked for in the folder of the running test program.
std::string ChildPath() { return win::ToUtf8(win::ModuleFolder()) + "crash_report_child"; }

} // namespace

TEST(CrashChild, EachFatalSignalIsReportedOnceAndStillEndsTheProcess)
{
    httptest::TestServer server(/*tls=*/true);
    TempDir dir;
    // The test CA is written out so that each child can be given its path and trust the server's
    // certificate.
    dir.Put("ca.pem", httptest::TestCertificates::get().caCert);
    server.on(kLogPath, [](const httptest::Request&) {
        httptest::Response answer;
        answer.body = "OK";
        return answer;
    });
    LogAddress log(server.url("/"));
    const std::string os = win::ToUtf8(CSysInfo::GetOSName());
    const struct {
        const char* how;
        int signal;
        const char* code;
        // 0x10 is the address that WriteToBadAddress in the child writes to.
        const char* address; // empty: not checked
    } cases[] = {
        {"segv", SIGSEGV, "0xc0000005", "0x0000000000000010"},
        {"thread-segv", SIGSEGV, "0xc0000005", "0x0000000000000010"},
        {"two-threads-segv", SIGSEGV, "0xc0000005", "0x0000000000000010"},
        {"fpe", SIGFPE, "0xc0000094", ""},
        {"abort", SIGABRT, "0x40000015", ""},
    };
    // The server keeps every request, so its count must rise by exactly one per child; in the
    // two-thread case this shows that the second crash sent nothing.
    std::size_t reports = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ChildProcess child({ChildPath(), c.how, dir.File("ca.pem")});
        ASSERT_TRUE(child.Started());
        const std::string output = child.ReadAll(testsupport::kWaitBound);
        // A death by signal is expected as 128 plus the signal's number, e.g. 139 for SIGSEGV,
        // which is 11 on Linux.
        EXPECT_EQ(child.Wait(testsupport::kWaitBound), 128 + c.signal);
        // The only thing the child prints is the box line its observer writes after the report.
        EXPECT_EQ(output, "box:提示:崩溃报告已发送\n");

        const std::vector<httptest::Request> sent = server.requests(kLogPath);
        ASSERT_EQ(sent.size(), ++reports) << "exactly one report per crash";
        const std::string& body = sent.back().body;
        const std::string exception = FormField(body, "exception");
        // c.address + 2 skips the 0x already in start. An empty address leaves start ending at 0x,
        // so only the text before the address is compared.
        const std::string start = std::string("ExceptionCode:") + c.code + ",ExceptionFlags:0x00000001,SysName:" + os +
                                  ",ExceptionAddress:0x" + (*c.address != 0 ? c.address + 2 : "");
        EXPECT_EQ(exception.substr(0, start.size()), start);
        EXPECT_TRUE(exception.ends_with(",NumberParameters:0x00000000\n\n\n")) << exception;
        EXPECT_EQ(FormField(body, "uid"), "");
        EXPECT_EQ(FormField(body, "vform"),
                  win::ToUtf8(CBLLAccountMgr::GetInstance()->GetUpdateInfo()->GetVersionInfo()));
        EXPECT_EQ(FormField(body, "mcode"),
                  win::ToUtf8(CBLLAccountMgr::GetInstance()->GetUpdateInfo()->GetMachineCode()));
    }
    // Destroys the account manager that the GetInstance calls in the loop created, once all
    // children are done.
    CBLLAccountMgr::DestroyInstance();
}
