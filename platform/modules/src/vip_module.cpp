// A replacement account module. It answers from a fixture (see
// vip_fixture.h): by default nobody is signed in, no usage record leaves the
// machine and no newer version is known. Page addresses are put together
// from what the program hands over. It makes no network request. Every call
// is recorded for tests (see call_log.h).

#include <string>

#include "call_log.h"
#include "modules/account_module.h"
#include "modules/vip_test_hooks.h"
#include "vip_fixture.h"
#include "win/utf8.h"

namespace {

// The query's bytes as a URL carries them: unreserved characters stay, every
// other byte of its UTF-8 form becomes %XX.
std::wstring PercentEncoded(const std::wstring& text)
{
    // Each kept-out byte is written as its high nibble and then its low nibble: a space (0x20)
    // becomes %20, and "é", the UTF-8 bytes 0xC3 0xA9, becomes %C3%A9.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::wstring out;
    // The bytes are taken as unsigned char so that bytes above 0x7F stay positive and c >> 4 stays
    // within 0 to 15.
    for (const unsigned char c : win::ToUtf8(text)) {
        const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (keep) {
            out += static_cast<wchar_t>(c);
        } else {
            out += L'%';
            out += static_cast<wchar_t>(kDigits[c >> 4]);
            out += static_cast<wchar_t>(kDigits[c & 0xF]);
        }
    }
    return out;
}

// The export and every sub-interface are this one object, so the log, the fixture, the window and
// the last address are shared. Only IBLLAccountExport is a public base; the rest are private, as a
// class's bases are by default, so callers reach them only through the getters below.
class CAccount final : public IBLLAccountExport,
                       IBLLAccountWeb,
                       IBLLAccountProduct,
                       IBLLAccountUpdate,
                       IBLLAccountUser,
                       IBLLAccountLog {
public:
    // The fixture is read from the environment when the object is first made, that is on the first
    // exported call.
    CAccount() { Reset(); }
    // The module is being unloaded: the last line of the call log.
    ~CAccount() { m_log.Add(L"unload"); }

    // Clearing the log and reading the fixture again also undoes SignOut's changes and picks up a
    // changed fixture file.
    void Reset()
    {
        m_log.Clear();
        m_fixture = LoadVipFixture();
    }
    const wchar_t* CallLog() { return m_log.Text(); }
    // Answers false until SetMainWnd has given a window, when no post function is given, or when
    // post returns FALSE.
    bool PostToMainWnd(UINT msg, WPARAM wParam, LPARAM lParam, VipPostFn post)
    {
        return m_mainWnd != nullptr && post != nullptr && post(m_mainWnd, msg, wParam, lParam) != FALSE;
    }

    // The export object.
    void Release() override { m_log.Add(L"Export.1"); }
    void SetMainWnd(HWND window) override
    {
        m_log.Add(L"Export.2", {Arg(window)});
        m_mainWnd = window;
    }
    void SetConfigPath(const wchar_t* path) override { m_log.Add(L"Export.3", {Arg(path)}); }
    int Prepare() override
    {
        m_log.Add(L"Export.5");
        return 1;
    }
    IBLLAccountWeb* GetWebApi() override { return Sub<IBLLAccountWeb>(L"Export.6"); }
    IBLLAccountProduct* GetProductInfo() override { return Sub<IBLLAccountProduct>(L"Export.7"); }
    IBLLAccountUpdate* GetUpdateInfo() override { return Sub<IBLLAccountUpdate>(L"Export.8"); }
    IBLLAccountUser* GetUserInfo() override { return Sub<IBLLAccountUser>(L"Export.9"); }
    IBLLAccountLog* GetLogSink() override { return Sub<IBLLAccountLog>(L"Export.10"); }
    void SetServiceUrl(const wchar_t* baseUrl, int reserved) override
    {
        m_log.Add(L"Export.14", {Arg(baseUrl), Arg(reserved)});
    }
    // All seven arguments, secret included, go only to the log; none is kept.
    void Setup(const wchar_t* code1, const wchar_t* code2, const wchar_t* code3, const wchar_t* secret,
               const wchar_t* appBaseUrl, int mode, const wchar_t* extra) override
    {
        m_log.Add(L"Export.20",
                  {Arg(code1), Arg(code2), Arg(code3), Arg(secret), Arg(appBaseUrl), Arg(mode), Arg(extra)});
    }

    // Web pages.
    int GetStartupValue(int reserved) override
    {
        m_log.Add(L"Web.1", {Arg(reserved)});
        return m_fixture.startupValue;
    }
    const wchar_t* GetInfoText2(int reserved) override { return WebText(2, reserved); }
    const wchar_t* GetInfoText3(int reserved) override { return WebText(3, reserved); }
    const wchar_t* GetInfoText5(int reserved) override { return WebText(5, reserved); }
    const wchar_t* GetInfoText6(int reserved) override { return WebText(6, reserved); }
    const wchar_t* BuildPageUrl(const wchar_t* query, const wchar_t* path, const wchar_t* baseUrl) override
    {
        m_log.Add(L"Web.9", {Arg(query), Arg(path), Arg(baseUrl)});
        m_url = TextOrEmpty(baseUrl) + TextOrEmpty(path) + PercentEncoded(TextOrEmpty(query));
        return m_url.c_str();
    }
    int NotePageOpen(const wchar_t* displayName, const wchar_t* pageTag, int reserved, const wchar_t* baseUrl) override
    {
        m_log.Add(L"Web.10", {Arg(displayName), Arg(pageTag), Arg(reserved), Arg(baseUrl)});
        return 0;
    }

    // The product.
    const wchar_t* GetLatestVersion() override { return Answer(L"Product.1", m_fixture.latestVersion); }
    bool ShowAccountArea() override { return Answer(L"Product.11", m_fixture.showAccountArea); }
    const wchar_t* GetSiteUrl() override { return Answer(L"Product.12", m_fixture.siteUrl); }
    void SetProductPageUrl(const wchar_t* url) override { m_log.Add(L"Product.13", {Arg(url)}); }
    bool ShowAdPage() override { return Answer(L"Product.22", m_fixture.showAdPage); }
    // The call is logged before the answer is chosen; an explicit null in the fixture answers
    // null, otherwise the text, "0" by default.
    const wchar_t* GetLogSwitch() override
    {
        const wchar_t* answer = Answer(L"Product.27", m_fixture.logSwitch);
        return m_fixture.logSwitchNull ? nullptr : answer;
    }
    // An unknown key answers an empty string, never null; a found value points into the fixture
    // and lasts until Reset replaces it.
    const wchar_t* GetValue(const wchar_t* key) override
    {
        m_log.Add(L"Product.29", {Arg(key)});
        const auto found = m_fixture.values.find(TextOrEmpty(key));
        return found != m_fixture.values.end() ? found->second.c_str() : L"";
    }
    bool UseStartupSequence(int value) override
    {
        m_log.Add(L"Product.30", {Arg(value)});
        return m_fixture.useStartupSequence;
    }

    // Updates.
    const wchar_t* GetVersion() override { return Answer(L"Update.1", m_fixture.version); }
    const wchar_t* GetVersionInfo() override { return Answer(L"Update.11", m_fixture.versionInfo); }
    const wchar_t* GetMachineCode() override { return Answer(L"Update.12", m_fixture.machineCode); }

    // The user.
    const wchar_t* GetUserId() override { return Answer(L"User.1", m_fixture.userId); }
    const wchar_t* GetUserName() override { return Answer(L"User.17", m_fixture.userName); }
    // Null only when the fixture set headUrl to null; an absent key answers an empty string.
    const wchar_t* GetHeadUrl() override
    {
        m_log.Add(L"User.20");
        return m_fixture.headUrlNull ? nullptr : m_fixture.headUrl.c_str();
    }
    void SetLoginState(const wchar_t* state) override { m_log.Add(L"User.23", {Arg(state)}); }
    bool IsSignedIn() override { return Answer(L"User.26", m_fixture.signedIn); }
    void SetAutoLogin(bool on) override { m_log.Add(L"User.34", {Arg(on)}); }
    void SetLoginFlag(bool on) override { m_log.Add(L"User.36", {Arg(on)}); }
    // Only signedIn and userId are cleared; the user's name and head picture still answer the
    // fixture's values until Reset.
    void SignOut() override
    {
        m_log.Add(L"User.38");
        m_fixture.signedIn = false;
        m_fixture.userId.clear();
    }
    bool IsLoginPending() override { return Answer(L"User.42", m_fixture.loginPending); }

    // Usage records stay in the call log.
    void Start() override { m_log.Add(L"Log.1"); }
    void Stop() override { m_log.Add(L"Log.2"); }
    void AddRecord(const wchar_t* kind, const wchar_t* json) override { m_log.Add(L"Log.3", {Arg(kind), Arg(json)}); }
    void SetAppKey(const wchar_t* key) override { m_log.Add(L"Log.6", {Arg(key)}); }
    void SetProductId(const wchar_t* id) override { m_log.Add(L"Log.8", {Arg(id)}); }
    void SetMode(int mode) override { m_log.Add(L"Log.9", {Arg(mode)}); }

private:
    // The implicit conversion from this to a privately inherited interface is allowed here, inside
    // the class.
    template <typename Interface>
    Interface* Sub(const wchar_t* operation)
    {
        m_log.Add(operation);
        return this;
    }
    // The answer points into the fixture's string and stays valid until Reset replaces the
    // fixture.
    const wchar_t* Answer(const wchar_t* operation, const std::wstring& text)
    {
        m_log.Add(operation);
        return text.c_str();
    }
    bool Answer(const wchar_t* operation, bool value)
    {
        m_log.Add(operation);
        return value;
    }
    const wchar_t* WebText(int slot, int reserved)
    {
        // The operation logged is "Web." followed by the slot, so slot 3 logs "Web.3"; a slot the
        // fixture lacks answers an empty string.
        m_log.Add(L"Web." + std::to_wstring(slot), {Arg(reserved)});
        const auto found = m_fixture.webTexts.find(slot);
        return found != m_fixture.webTexts.end() ? found->second.c_str() : L"";
    }

    CStandInCallLog m_log{"BVHEIC_VIP_CALL_LOG"};
    VipFixture m_fixture;
    HWND m_mainWnd = nullptr; // where the account area's messages go
    // Holds BuildPageUrl's last address, which its returned pointer points into.
    std::wstring m_url;
};

// Made on the first exported call and destroyed at exit, when the destructor adds the log's last
// line.
CAccount& Account()
{
    static CAccount account;
    return account;
}

} // namespace

#define VIP_EXPORT extern "C" __attribute__((visibility("default")))

// Every call answers the same object.
VIP_EXPORT IBLLAccountExport* GetVIPExport() { return &Account(); }

VIP_EXPORT const wchar_t* VipCallLog() { return Account().CallLog(); }

VIP_EXPORT void VipReset() { Account().Reset(); }

VIP_EXPORT bool VipPostToMainWnd(UINT msg, WPARAM wParam, LPARAM lParam, VipPostFn post)
{
    return Account().PostToMainWnd(msg, wParam, lParam, post);
}
