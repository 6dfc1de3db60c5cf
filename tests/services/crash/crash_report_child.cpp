// A program that crashes on purpose once the crash observer is registered,
// as the program registers it at start-up. Before the crash it writes
// nothing; the observer's boxes are recorded and written to standard output
// as "box:<title>:<text>" lines once the report is done.
//
// Arguments: "segv", "abort", "fpe", "thread-segv" (a worker thread crashes)
// or "two-threads-segv" (two worker threads crash at once), and the CA file
// that the log service's certificate is checked against.

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <utility>

#include "account/account_mgr.h"
#include "crash/catch_helper_dll.h"
#include "crash/dump_catch_upload.h"
#include "win/message_box.h"
#include "win/utf8.h"

namespace {

class CWrittenUpload : public CBLLDumpCatchUpload {
public:
    explicit CWrittenUpload(CrashUploadTransport transport) : CBLLDumpCatchUpload(std::move(transport)) {}
    int OnDumpCatch(EXCEPTION_POINTERS* info, const char* text) override
    {
        const int result = CBLLDumpCatchUpload::OnDumpCatch(info, text);
        for (const win::MessageBoxRecord& box : win::StopMessageBoxRecording())
            std::printf("box:%s:%s\n", win::ToUtf8(box.caption).c_str(), win::ToUtf8(box.text).c_str());
        std::fflush(stdout);
        return result;
    }
};

void WriteToBadAddress()
{
    // Read at run time, so the compiler sees no address it could judge.
    volatile std::uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
}

// The sanitizer build must not catch the division first: the test wants the signal.
__attribute__((no_sanitize("integer-divide-by-zero"))) int DivideByZero()
{
    // Both read at run time: a constant dividend lets the compiler avoid the division.
    volatile int dividend = 7;
    volatile int zero = 0;
    return dividend / zero;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string how = argv[1];
    // A crash on purpose leaves no core file behind.
    ::prctl(PR_SET_DUMPABLE, 0);
    win::StartMessageBoxRecording();
    CBLLAccountMgr::GetInstance();
    static CCatchHelperDll crashModule;
    if (crashModule.Mgr() == nullptr)
        return 3;
    CrashUploadTransport transport;
    transport.caFile = argv[2];
    static CWrittenUpload observer(transport);
    crashModule.Mgr()->GetRegistry()->Register(&observer);

    if (how == "segv")
        WriteToBadAddress();
    else if (how == "abort")
        std::abort();
    else if (how == "fpe")
        return DivideByZero();
    else if (how == "thread-segv")
        std::thread(WriteToBadAddress).join();
    else if (how == "two-threads-segv") {
        std::latch start(2);
        auto crash = [&start] {
            start.arrive_and_wait();
            WriteToBadAddress();
        };
        std::thread first(crash);
        std::thread second(crash);
        first.join();
        second.join();
    }
    return 4;
}
