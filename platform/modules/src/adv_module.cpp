// A replacement ad module: it shows no ads of its own. It keeps the callback
// and the user it is told of and records its calls for tests; a test can make
// it send a status from a thread of its own, as a real module does.
//
// Built with ADV_LEAVE_OUT set to an export's place (1 to 4, in the order
// of adv_module.h), it lacks that export (the loader's tests use such modules).

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kept_for_process.h"
#include "modules/adv_module.h"
#include "modules/adv_test_hooks.h"

namespace {

// The calls, one line each. The module keeps to its one source, so that any
// test folder can build it as it is.
class CCallLog {
public:
    void Add(const std::wstring& operation, const std::vector<std::wstring>& args)
    {
        std::wstring line = operation + L"(";
        for (std::size_t i = 0; i < args.size(); ++i)
            line += (i > 0 ? L"," : L"") + args[i];
        std::lock_guard guard(m_lock);
        m_lines += line + L")\n";
    }
    const wchar_t* Text()
    {
        std::lock_guard guard(m_lock);
        m_copy = m_lines;
        return m_copy.c_str();
    }
    void Clear()
    {
        std::lock_guard guard(m_lock);
        m_lines.clear();
    }

private:
    std::mutex m_lock;
    std::wstring m_lines;
    std::wstring m_copy;
};

CCallLog& Log()
{
    static auto* log = KeptForProcess(new CCallLog);
    return *log;
}

std::wstring TextOrEmpty(const wchar_t* text) { return text != nullptr ? text : L""; }

// A text argument in double quotes, with quotes, backslashes and line breaks
// escaped so that a line reads the same whatever the text holds; null as null.
std::wstring Arg(const wchar_t* text)
{
    if (text == nullptr)
        return L"null";
    std::wstring quoted = L"\"";
    for (const wchar_t* c = text; *c != L'\0'; ++c) {
        if (*c == L'"' || *c == L'\\')
            quoted += L'\\';
        if (*c == L'\n')
            quoted += L"\\n";
        else
            quoted += *c;
    }
    return quoted + L"\"";
}

class CAdvertiseMgr final : public IBLLAdvertiseMgr {
public:
    ~CAdvertiseMgr() { JoinStatusThread(); }

    void Reserved() override {}
    void OnAdClick(const wchar_t* a, const wchar_t* b, const wchar_t* c) override
    {
        Log().Add(L"Adv.2", {Arg(a), Arg(b), Arg(c)});
    }
    void Register(IBLLAdvertiseMgrInterface* callback) override
    {
        Log().Add(L"Adv.3", {callback != nullptr ? L"registered" : L"null"});
        std::lock_guard guard(m_lock);
        m_callback = callback;
    }
    void SetUserId(const wchar_t* userId) override
    {
        Log().Add(L"Adv.4", {Arg(userId)});
        m_user = TextOrEmpty(userId);
    }

    bool SendStatusFromThread(const wchar_t* status, void (*returned)(void*), void* context)
    {
        JoinStatusThread();
        IBLLAdvertiseMgrInterface* callback = nullptr;
        {
            std::lock_guard guard(m_lock);
            callback = m_callback;
        }
        if (callback == nullptr)
            return false;
        Log().Add(L"Adv.status", {Arg(status)});
        m_statusThread = std::thread([callback, text = TextOrEmpty(status), returned, context] {
            callback->OnAdStatus(text.c_str());
            if (returned != nullptr)
                returned(context);
        });
        return true;
    }

private:
    void JoinStatusThread()
    {
        if (m_statusThread.joinable())
            m_statusThread.join();
    }

    std::mutex m_lock;
    IBLLAdvertiseMgrInterface* m_callback = nullptr;
    std::wstring m_user;
    std::thread m_statusThread;
};

CAdvertiseMgr* g_mgr = nullptr;

} // namespace

#define ADV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

IBLLAdvertiseMgr* GetMgr()
{
    if (g_mgr == nullptr)
        g_mgr = new CAdvertiseMgr;
    return g_mgr;
}

void ReleaseMgr()
{
    delete g_mgr;
    g_mgr = nullptr;
}

} // namespace

// Each export exists unless the build leaves it out.
#if !defined(ADV_LEAVE_OUT) || ADV_LEAVE_OUT != 1
ADV_EXPORT IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL() { return GetMgr(); }
#endif
#if !defined(ADV_LEAVE_OUT) || ADV_LEAVE_OUT != 2
ADV_EXPORT IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL2() { return GetMgr(); }
#endif
#if !defined(ADV_LEAVE_OUT) || ADV_LEAVE_OUT != 3
ADV_EXPORT void releaseBLLAdvertiseMgrDLL() { ReleaseMgr(); }
#endif
#if !defined(ADV_LEAVE_OUT) || ADV_LEAVE_OUT != 4
ADV_EXPORT void releaseBLLAdvertiseMgrDLL2() { ReleaseMgr(); }
#endif

ADV_EXPORT const wchar_t* AdvCallLog() { return Log().Text(); }
ADV_EXPORT void AdvReset() { Log().Clear(); }
ADV_EXPORT bool AdvSendStatusFromThread(const wchar_t* status, void (*returned)(void*), void* context)
{
    return g_mgr != nullptr && g_mgr->SendStatusFromThread(status, returned, context);
}
