// A replacement account module: nobody is signed in, no usage record leaves
// the machine and no newer version is known. Page addresses are put together
// from what the program hands over, so the program's pages still have an
// address to show.

#include <string>

#include "modules/account_module.h"

namespace {

const wchar_t* Text(const std::wstring& s) { return s.c_str(); }

class CAccount final : public IBLLAccountExport,
                       IBLLAccountWeb,
                       IBLLAccountProduct,
                       IBLLAccountUpdate,
                       IBLLAccountUser,
                       IBLLAccountLog {
public:
    // The export object.
    void Release() override {}
    void SetMainWnd(HWND) override {}
    void SetConfigPath(const wchar_t*) override {}
    int Prepare() override { return 1; }
    IBLLAccountWeb* GetWebApi() override { return this; }
    IBLLAccountProduct* GetProductInfo() override { return this; }
    IBLLAccountUpdate* GetUpdateInfo() override { return this; }
    IBLLAccountUser* GetUserInfo() override { return this; }
    IBLLAccountLog* GetLogSink() override { return this; }
    void SetServiceUrl(const wchar_t*, int) override {}
    void Setup(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int,
               const wchar_t*) override
    {
    }

    // Web pages.
    int GetStartupValue(int) override { return 0; }
    const wchar_t* GetInfoText2(int) override { return L""; }
    const wchar_t* GetInfoText3(int) override { return L""; }
    const wchar_t* GetInfoText5(int) override { return L""; }
    const wchar_t* GetInfoText6(int) override { return L""; }
    const wchar_t* BuildPageUrl(const wchar_t* query, const wchar_t* path, const wchar_t* baseUrl) override
    {
        m_url = std::wstring(baseUrl != nullptr ? baseUrl : L"") + (path != nullptr ? path : L"") +
                (query != nullptr ? query : L"");
        return Text(m_url);
    }
    int NotePageOpen(const wchar_t*, const wchar_t*, int, const wchar_t*) override { return 0; }

    // The product.
    const wchar_t* GetLatestVersion() override { return L""; }
    bool ShowAccountArea() override { return false; }
    const wchar_t* GetSiteUrl() override { return L""; }
    void SetProductPageUrl(const wchar_t*) override {}
    bool ShowAdPage() override { return false; }
    const wchar_t* GetLogSwitch() override { return L"0"; }
    const wchar_t* GetValue(const wchar_t*) override { return L""; }
    bool UseStartupSequence(int) override { return false; }

    // Updates.
    const wchar_t* GetVersion() override { return L"365"; }
    const wchar_t* GetVersionInfo() override { return L""; }
    const wchar_t* GetMachineCode() override { return L""; }

    // The user: nobody is signed in.
    const wchar_t* GetUserId() override { return L""; }
    const wchar_t* GetUserName() override { return L""; }
    const wchar_t* GetHeadUrl() override { return L""; }
    void SetLoginState(const wchar_t*) override {}
    bool IsSignedIn() override { return false; }
    void SetAutoLogin(bool) override {}
    void SetLoginFlag(bool) override {}
    void SignOut() override {}
    bool IsLoginPending() override { return false; }

    // Usage records are dropped.
    void Start() override {}
    void Stop() override {}
    void AddRecord(const wchar_t*, const wchar_t*) override {}
    void SetAppKey(const wchar_t*) override {}
    void SetProductId(const wchar_t*) override {}
    void SetMode(int) override {}

private:
    std::wstring m_url;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IBLLAccountExport* GetVIPExport()
{
    static CAccount account;
    return &account;
}
