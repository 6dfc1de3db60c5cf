/*
 * Bridges the ad module and the ad page. The constructor adds the bridge to the live set and
 * registers it with the module's manager. OnAdStatus turns a status into an adStatus script and
 * sends it synchronously to the target window, and OnJsAdClick passes page clicks to the owner and
 * the manager. The mutex guards the target, the owner and the detached flag between the module's
 * thread and the UI thread, and m_sending counts sends under way so that Detach can wait for them.
 */
#include "bottom/advertise_ui.h"

#include <set>
#include <string>

#include "bottom/js_string_literal.h"
#include "shell/part_copy_data.h"
#include "sys/special_folder.h"
#include "text/format.h"
#include "web/wke_args.h"
#include "web/wke_engine.h"
#include "win/copydata.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/utf16.h"

namespace {

// The bridges alive now. The engine keeps a bound function's parameter for
// the rest of the process, so a call is checked against this set before the
// parameter is used. UI thread only.
std::set<const CBLLAdvertiseUI*>& LiveBridges()
{
    // The set is allocated and never freed, so it outlives every static destructor, and a late
    // engine callback can still look a bridge up.
    static auto* bridges = new std::set<const CBLLAdvertiseUI*>;
    return *bridges;
}

std::u16string ToUtf16(const std::wstring& text)
{
    // The bytes come in little-endian pairs, and each pair is rebuilt as one UTF-16 unit, low byte
    // first: the bytes 0x41, 0x00 become u'A'. An odd trailing byte is dropped by the division.
    const std::string bytes = win::ToUtf16Le(text);
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return units;
}

} // namespace

CBLLAdvertiseUI::CBLLAdvertiseUI()
{
    LiveBridges().insert(this);
    Register();
}

void CBLLAdvertiseUI::Register()
{
    m_mgr = m_loader.CreateMgr();
    if (m_mgr != nullptr)
        m_mgr->Register(this);
    std::lock_guard guard(m_lock);
    m_owner = nullptr;
}

CBLLAdvertiseUI::~CBLLAdvertiseUI()
{
    Detach();
    LiveBridges().erase(this);
}

void CBLLAdvertiseUI::SetTargetWindow(HWND target)
{
    std::lock_guard guard(m_lock);
    m_target = target;
}

void CBLLAdvertiseUI::SetOwner(IBLLAdvertiseUI* owner)
{
    std::lock_guard guard(m_lock);
    m_owner = owner;
}

void CBLLAdvertiseUI::OnAdStatus(const wchar_t* status)
{
    HWND target = nullptr;
    {
        std::lock_guard guard(m_lock);
        // The send is counted under the same lock that Detach uses to set m_detached. Either this
        // call sees the flag and stops, or Detach sees the count and waits for it.
        if (m_detached || m_target == nullptr)
            return;
        target = m_target;
        ++m_sending;
    }
    // The status is a JavaScript string in the script, whatever it holds.
    const std::wstring script =
        FormatWString(L"adStatus(%s)", JsStringLiteral(status != nullptr ? status : L"").c_str());
    const std::u16string units = ToUtf16(script);
    CPartCopyData payload;
    payload.type = COPYDATA_AD_STATUS;
    payload.script = units.c_str();
    static_assert(sizeof(payload) == kPartCopyDataSize);
    // The call blocks until the target window's thread has run the script. The payload points into
    // `units`, which lives until the send returns.
    SendCopyData(&payload, target);

    // Once the count drops, the thread waiting in Detach is woken so that it checks the count
    // again.
    --m_sending;
    if (const DWORD waiting = m_waitingThread.load())
        win::WakeThread(waiting);
}

void CBLLAdvertiseUI::Detach()
{
    {
        std::lock_guard guard(m_lock);
        m_detached = true;
        m_target = nullptr;
        m_owner = nullptr;
    }
    // The thread is recorded so that OnAdStatus can wake it. The wait keeps serving sent messages,
    // so a send to this thread's own window completes instead of blocking both sides.
    m_waitingThread = GetCurrentThreadId();
    win::WaitServingSentMessages([this] { return m_sending.load() == 0; });
    m_waitingThread = 0;
}

bool CBLLAdvertiseUI::BindAdClick()
{
    if (const WkeApi& api = Wke(); api.wkeJsBindFunction != nullptr)
        api.wkeJsBindFunction("adClick", reinterpret_cast<void*>(&CBLLAdvertiseUI::OnJsAdClick), this, 1);
    return true;
}

jsValue CBLLAdvertiseUI::OnJsAdClick(jsExecState state, void* param)
{
    const WkeApi& api = Wke();
    const jsValue undefined = WkeUndefined();
    auto* self = static_cast<CBLLAdvertiseUI*>(param);
    // The engine can call with a bridge that has already been destroyed, so only a pointer still
    // in the live set is used.
    if (LiveBridges().count(self) == 0)
        return undefined;
    IBLLAdvertiseUI* owner = nullptr;
    {
        std::lock_guard guard(self->m_lock);
        owner = self->m_owner;
    }
    // Only the ad page's own calls count: the name is bound for every page.
    if (owner == nullptr || api.jsGetWebView == nullptr || !owner->IsAdPage(api.jsGetWebView(state)))
        return undefined;
    owner->OnAdClick();
    const std::wstring first = WkeTextArg(state, 0);
    const std::wstring second = WkeTextArg(state, 1);
    const std::wstring third = WkeTextArg(state, 2);
    if (!first.empty() && self->m_mgr != nullptr)
        self->m_mgr->OnAdClick(first.c_str(), second.c_str(), third.c_str());
    return undefined;
}
