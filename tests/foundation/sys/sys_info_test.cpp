/*
 * Checks how CSysInfo names the operating system from an injected version record, processor
 * architecture and SM_SERVERR2 metric, and how it builds the product name from registry values
 * under kVersionKey. The Injected fixture points BVHEIC_DATA_DIR at a temporary folder and reloads
 * the registry before any test writes. Its Version method installs a record and resets the version
 * cache, because the cache would otherwise keep returning the earlier record. ThisSystem runs
 * without injection and checks what the Linux host itself answers.
 */
#include <gtest/gtest.h>

#include "env_override.h"
#include "registry/registry_ex.h"
#include "sys/sys_info.h"
#include "temp_dir.h"
#include "win/utf16.h"

namespace {

// This is the registry key whose ProductName, EditionID and CurrentBuild values the product-name
// test writes.
const wchar_t* const kVersionKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

struct Injected {
    // folder is declared before data, so the temporary directory exists before data's constructor
    // reads its path. The registry is reloaded only after the variable is set.
    Injected() : data("BVHEIC_DATA_DIR", folder.Path().string()) { win::ReloadRegistry(); }
    // Every injection is cleared and the cache reset, so later tests see the host's own answers
    // again.
    ~Injected()
    {
        win::SetVersionRecord(std::nullopt);
        win::SetProcessorArchitecture(std::nullopt);
        win::SetSystemMetric(SM_SERVERR2, std::nullopt);
        CSysInfo::ResetVersionCache();
        win::ReloadRegistry();
    }
    // Only these five fields are set. After setting the record, the cache is reset so the next
    // query reads this record.
    void Version(DWORD major, DWORD minor, DWORD build, DWORD platform, BYTE productType)
    {
        OSVERSIONINFOEXW v;
        v.dwMajorVersion = major;
        v.dwMinorVersion = minor;
        v.dwBuildNumber = build;
        v.dwPlatformId = platform;
        v.wProductType = productType;
        win::SetVersionRecord(v);
        CSysInfo::ResetVersionCache();
    }
    TempDir folder;
    EnvOverride data;
};

// The text is encoded with RegText and stored as REG_SZ under the value named name.
void SetText(const wchar_t* name, const std::wstring& text)
{
    CRegistryEx reg(kVersionKey, name);
    const std::string bytes = win::RegText(text);
    reg.SetRegData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), REG_SZ);
}

} // namespace

TEST(SysInfo, NamesFromTheVersionRecord)
{
    Injected injected;
    // Each row gives the version numbers, platform id, product type, processor architecture and
    // SM_SERVERR2 value. Builds of 22000 or more are named Windows 11 whatever the major version.
    // For 5.2, the type, architecture and R2 metric decide between the XP x64 and Server 2003
    // names. Platform 1 or 2 separates Windows 95 from NT 4.0.
    struct Case {
        DWORD major, minor, build, platform;
        BYTE type;
        WORD architecture;
        int serverR2;
        std::wstring name;
    } cases[] = {
        {10, 0, 22000, 2, 1, 9, 0, L"Microsoft Windows 11"},
        {6, 1, 30000, 2, 3, 9, 0, L"Microsoft Windows 11"}, // whatever the major version
        {10, 0, 19045, 2, 1, 9, 0, L"Microsoft Windows 10"},
        {10, 0, 19045, 2, 3, 9, 0, L"Microsoft Windows Server 2016 Technical Preview"},
        {10, 1, 19045, 2, 1, 9, 0, L"unknown"},
        {5, 2, 3790, 2, 1, 9, 0, L"Microsoft Windows XP Professional x64 Edition"},
        {5, 2, 3790, 2, 1, 0, 0, L"Microsoft Windows Server 2003"},
        {5, 2, 3790, 2, 3, 9, 1, L"Microsoft Windows Server 2003 R2"},
        {4, 0, 950, 2, 1, 0, 0, L"Microsoft Windows NT 4.0"},
        {4, 0, 950, 1, 1, 0, 0, L"Microsoft Windows 95"},
        {4, 0, 950, 0, 1, 0, 0, L"unknown"},
        {4, 10, 1998, 1, 1, 0, 0, L"Microsoft Windows 98"},
        {6, 3, 9600, 2, 1, 9, 0, L"Microsoft Windows 8.1"},
        {6, 2, 9200, 2, 2, 9, 0, L"Microsoft Windows Server 2012"},
        {11, 0, 100, 2, 1, 9, 0, L"unknown"},
    };
    for (const auto& c : cases) {
        injected.Version(c.major, c.minor, c.build, c.platform, c.type);
        win::SetProcessorArchitecture(c.architecture);
        win::SetSystemMetric(SM_SERVERR2, c.serverR2);
        // The version is streamed so a failing row can be identified.
        EXPECT_EQ(CSysInfo::GetOSName(), c.name) << c.major << "." << c.minor << "." << c.build;
    }
    // A major version of 10 with build 22000 is not Windows 10, while build 19045 is.
    injected.Version(10, 0, 22000, 2, 1);
    EXPECT_FALSE(CSysInfo::IsWindows10());
    injected.Version(10, 0, 19045, 2, 1);
    EXPECT_TRUE(CSysInfo::IsWindows10());
    OSVERSIONINFOEXW v;
    // GetOSVersionInfo copies the injected record and fills in its size field as 284.
    ASSERT_TRUE(CSysInfo::GetOSVersionInfo(&v));
    EXPECT_EQ(v.dwBuildNumber, 19045u);
    EXPECT_EQ(v.dwOSVersionInfoSize, 284u);

    // Only the architecture decides the bitness: Intel gives 32, IA64 counts as 64-bit.
    win::SetProcessorArchitecture(PROCESSOR_ARCHITECTURE_INTEL);
    EXPECT_EQ(CSysInfo::GetOSBits(), 32);
    win::SetProcessorArchitecture(PROCESSOR_ARCHITECTURE_IA64);
    EXPECT_TRUE(CSysInfo::IsOS64Bit());
}

TEST(SysInfo, ThisSystem)
{
    // Linux has no Windows version record: the name is unknown, the product
    // name is the distribution's.
    CSysInfo::ResetVersionCache();
    // No record is injected here, so the version cache reset on the line above forces a fresh look
    // at the host.
    EXPECT_EQ(CSysInfo::GetOSName(), L"unknown");
    OSVERSIONINFOEXW v;
    EXPECT_FALSE(CSysInfo::GetOSVersionInfo(&v));
    const std::wstring product = CSysInfo::GetOSProductName();
    EXPECT_FALSE(product.empty());
    EXPECT_NE(product, L"unknown");
    // This build of the program is expected to be 64-bit.
    EXPECT_EQ(CSysInfo::GetProgramBits(), 64);
#if defined(__x86_64__)
    EXPECT_EQ(CSysInfo::GetOSBits(), 64);
#endif
    int w = -1, h = -1;
    // The metrics are cleared before the assertions, so a failing check cannot leave them
    // injected.
    win::SetSystemMetric(SM_CXSCREEN, 1920);
    win::SetSystemMetric(SM_CYSCREEN, 1080);
    CSysInfo::GetScreenSize(w, h);
    win::SetSystemMetric(SM_CXSCREEN, std::nullopt);
    win::SetSystemMetric(SM_CYSCREEN, std::nullopt);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
}

// With CurrentBuild 22621 the name is "Windows 11 " plus EditionID. With 19045, or no CurrentBuild
// at all, the name is the ProductName value.
TEST(SysInfo, ProductNameFromTheRegistry)
{
    Injected injected;
    struct Case {
        const wchar_t* build; // null: no value
        std::wstring name;
    } cases[] = {
        {L"22621", L"Windows 11 Professional"},
        {L"19045", L"Product X"},
        {nullptr, L"Product X"},
    };
    SetText(L"ProductName", L"Product X");
    SetText(L"EditionID", L"Professional");
    for (const auto& c : cases) {
        // A fresh handle each pass allows a null build to delete the value left behind by the
        // previous row.
        CRegistryEx reg(kVersionKey, L"CurrentBuild");
        if (c.build != nullptr)
            SetText(L"CurrentBuild", c.build);
        else
            reg.DelValue();
        EXPECT_EQ(CSysInfo::GetOSProductName(), c.name);
    }
    // Deleting the whole Windows NT subtree removes every value, so the name falls back to
    // "unknown".
    CRegistryEx reg(L"SOFTWARE\\Microsoft", L"");
    reg.DelSubHKeyRecurse(L"Windows NT");
    EXPECT_EQ(CSysInfo::GetOSProductName(), L"unknown");
}
