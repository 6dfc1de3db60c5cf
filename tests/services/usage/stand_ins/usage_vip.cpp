// An account module for the usage-log tests: its logging switch is set by
// the test, and the usage records it takes are kept for the test to read
// through the extra exports at the end.

#include <string>
#include <vector>

#include "modules/account_module.h"

#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Record {
    std::wstring kind;
    std::wstring json;
};

class CUsageAccount final : public IBLLAccountExport,
                            IBLLAccountWeb,
                            IBLLAccountProduct,
                            IBLLAccountUpdate,
                            IBLLAccountUser,
                            IBLLAccountLog {
public:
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

    int GetStartupValue(int) override { return 0; }
    const wchar_t* GetInfoText2(int) override { return L""; }
    const wchar_t* GetInfoText3(int) override { return L""; }
    const wchar_t* GetInfoText5(int) override { return L""; }
    const wchar_t* GetInfoText6(int) override { return L""; }
    const wchar_t* BuildPageUrl(const wchar_t*, const wchar_t*, const wchar_t*) override { return L""; }
    int NotePageOpen(const wchar_t*, const wchar_t*, int, const wchar_t*) override { return 0; }

    const wchar_t* GetLatestVersion() override { return L""; }
    bool ShowAccountArea() override { return false; }
    const wchar_t* GetSiteUrl() override { return L""; }
    void SetProductPageUrl(const wchar_t*) override {}
    bool ShowAdPage() override { return false; }
    const wchar_t* GetLogSwitch() override { return m_switchIsNull ? nullptr : m_switch.c_str(); }
    const wchar_t* GetValue(const wchar_t*) override { return L""; }
    bool UseStartupSequence(int) override { return false; }

    const wchar_t* GetVersion() override { return L"365"; }
    const wchar_t* GetVersionInfo() override { return L""; }
    const wchar_t* GetMachineCode() override { return L""; }

    // A signed-in user, so that a record carrying the id would show.
    const wchar_t* GetUserId() override { return L"u-4711"; }
    const wchar_t* GetUserName() override { return L"tester"; }
    const wchar_t* GetHeadUrl() override { return L""; }
    void SetLoginState(const wchar_t*) override {}
    bool IsSignedIn() override { return true; }
    void SetAutoLogin(bool) override {}
    void SetLoginFlag(bool) override {}
    void SignOut() override {}
    bool IsLoginPending() override { return false; }

    void Start() override {}
    void Stop() override {}
    void AddRecord(const wchar_t* kind, const wchar_t* json) override
    {
        m_records.push_back({kind != nullptr ? kind : L"(null)", json != nullptr ? json : L"(null)"});
    }
    void SetAppKey(const wchar_t*) override {}
    void SetProductId(const wchar_t*) override {}
    void SetMode(int) override {}

    std::wstring m_switch = L"0";
    bool m_switchIsNull = false;
    std::vector<Record> m_records;
};

CUsageAccount& Account()
{
    static CUsageAccount account;
    return account;
}

} // namespace

STAND_IN_EXPORT IBLLAccountExport* GetVIPExport() { return &Account(); }

// The logging switch's answer; null makes it answer null.
STAND_IN_EXPORT void UsageStandInSetLogSwitch(const wchar_t* value)
{
    Account().m_switchIsNull = value == nullptr;
    Account().m_switch = value != nullptr ? value : L"";
}

STAND_IN_EXPORT int UsageStandInRecordCount() { return static_cast<int>(Account().m_records.size()); }

// The kind (field 0) or the JSON text (field 1) of a record taken.
STAND_IN_EXPORT const wchar_t* UsageStandInRecord(int index, int field)
{
    const Record& record = Account().m_records.at(static_cast<std::size_t>(index));
    return field == 0 ? record.kind.c_str() : record.json.c_str();
}

STAND_IN_EXPORT void UsageStandInClear() { Account().m_records.clear(); }
