/*
 * Tests CRegistryEx against a registry whose current-user part lives in the program-data folder
 * named by BVHEIC_DATA_DIR. The RegistryTest fixture points that variable at a temporary folder
 * and reloads the registry. Afterwards it undoes refused writes and any forced processor
 * architecture and reloads again. Values are planted with raw RegCreateKeyExW and RegSetValueExW
 * calls through Put and read back through CRegistryEx objects from Open, so type, size and error
 * handling meet exact byte contents. Thrown errors are compared by their what() text, which names
 * the error, the value and the method.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "child_process.h"
#include "env_override.h"
#include "registry/registry_ex.h"
#include "temp_dir.h"
#include "text/convert.h"
#include "wait.h"
#include "win/errors.h"
#include "win/system_info.h"
#include "win/utf16.h"

namespace {

// Every test works under this current-user key, which is also where the writer child processes put
// their values.
const wchar_t* const kTestKey = L"SOFTWARE\\BVHEICTest";

// A registry of its own, kept in a temporary program-data folder.
class RegistryTest : public ::testing::Test {
protected:
    // m_folder is declared before m_data, so the folder exists before its path is put into
    // BVHEIC_DATA_DIR; the reload then makes the registry use it.
    RegistryTest() : m_data("BVHEIC_DATA_DIR", m_folder.Path().string()) { win::ReloadRegistry(); }
    ~RegistryTest() override
    {
        // Undoes the write refusal and forced architecture a test may have set, so they do not
        // carry into later tests.
        win::RefuseRegistryWrites(HKEY_LOCAL_MACHINE, false);
        win::SetProcessorArchitecture(std::nullopt);
        win::ReloadRegistry();
    }

    // Writes the bytes exactly as given, so tests can plant values whose type and size disagree; a
    // failed ASSERT here ends only this helper, not the test.
    void Put(const wchar_t* name, DWORD type, const std::string& bytes, const wchar_t* key = kTestKey)
    {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), 0);
        ASSERT_EQ(RegSetValueExW(h, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  0);
        RegCloseKey(h);
    }

    // Returns a wrapper opened on the test key with the value name set, ready for one Get or Set.
    std::unique_ptr<CRegistryEx> Open(const wchar_t* value)
    {
        auto reg = std::make_unique<CRegistryEx>();
        reg->SetRootKey(HKEY_CURRENT_USER);
        reg->Key(kTestKey);
        reg->SetValueName(value);
        return reg;
    }

    TempDir m_folder;
    EnvOverride m_data;
};

// The number's four bytes in memory order, as REG_DWORD data is stored.
std::string Dword(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Runs f and returns what() of any std::exception it throws, or "no exception", so thrown errors
// compare as strings.
template <typename F>
std::string ErrorOf(F f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST_F(RegistryTest, GetDwordByTypeAndSize)
{
    struct Case {
        const wchar_t* name;
        DWORD type;
        std::string bytes;
        std::uint32_t value;
        std::string error;
    } cases[] = {
        {L"num", REG_DWORD, Dword(5), 5, ""},
        {L"text12", REG_SZ, win::RegText(L"12"), 12, ""}, // 6 bytes: read as text
        {L"text7", REG_SZ, win::RegText(L"7"), 55, ""},   // 4 bytes: taken as the number
        {L"empty", REG_SZ, win::RegText(L""), 0, "Err:2 != 4,empty,CRegistryEx::GetDword"},
        {L"blob", REG_BINARY, "12345678", 0, "Err:type not match(3),blob,CRegistryEx::GetSz"},
    };
    // Text with a terminator goes by size: "12" is 6 bytes and is parsed as 12, "7" is exactly 4
    // bytes and its raw bytes give 55, and empty text is 2 bytes and throws; binary data fails
    // inside GetSz, so non-DWORD data is passed on to GetSz.
    for (const auto& c : cases) {
        Put(c.name, c.type, c.bytes);
        auto reg = Open(c.name);
        if (c.error.empty())
            EXPECT_EQ(reg->GetDword(99), c.value);
        else
            EXPECT_EQ(ErrorOf([&] { reg->GetDword(99); }), c.error);
    }
    // A missing value returns the default instead of throwing.
    EXPECT_EQ(Open(L"missing")->GetDword(99), 99u);

    CRegistryEx unopened;
    unopened.SetValueName(L"v");
    // Without a key opened, no handle exists, so GetDword throws.
    EXPECT_EQ(ErrorOf([&] { unopened.GetDword(0); }), "Err:hKey is null,v,CRegistryEx::GetDword");
}

TEST_F(RegistryTest, TextsAndBlocks)
{
    Put(L"name", REG_SZ, win::RegText(L"中文 \U0001F600"));
    // multi is two terminated strings plus a final terminator; bare has no terminator at all.
    Put(L"multi", REG_MULTI_SZ, win::RegText(L"first") + win::RegText(L"second") + std::string(2, '\0'));
    Put(L"bare", REG_SZ, win::ToUtf16Le(L"no terminator"));
    Put(L"blob", REG_BINARY, "\x01\x02\x03");
    Put(L"blob2", REG_BINARY, "xy");

    std::wstring out = L"junk";
    EXPECT_EQ(Open(L"name")->GetSz(out), L"中文 \U0001F600");
    // Only the first string of a multi-string comes back, and text without a terminator is still
    // read in full.
    EXPECT_EQ(Open(L"multi")->GetSz(out), L"first");
    EXPECT_EQ(Open(L"bare")->GetSz(out), L"no terminator");
    EXPECT_EQ(Open(L"missing")->GetSz(out), L"");
    EXPECT_EQ(ErrorOf([&] { Open(L"blob")->GetSz(out); }), "Err:type not match(3),blob,CRegistryEx::GetSz");

    auto reg = Open(L"blob");
    std::uint32_t size = 0;
    // GetBinary returns the data and writes its length to size.
    BYTE* first = reg->GetBinary(&size);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first), size), "\x01\x02\x03");
    reg->SetValueName(L"blob2");
    BYTE* second = reg->GetBinary(&size);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(second), size), "xy");
    reg->SetValueName(L"missing");
    // A missing value gives nullptr, while a text value throws a type mismatch with REG_SZ's code
    // 1.
    EXPECT_EQ(reg->GetBinary(&size), nullptr);
    reg->SetValueName(L"name");
    EXPECT_EQ(ErrorOf([&] { reg->GetBinary(&size); }), "Err:type not match(1),name,CRegistryEx::GetBinary");

    // Sizes as Windows reports them: "12" is 6 bytes, too many for 4.
    Put(L"text12", REG_SZ, win::RegText(L"12"));
    CRegistryEx raw;
    raw.SetRootKey(HKEY_CURRENT_USER);
    raw.Key(kTestKey);
    BYTE small[4];
    DWORD length = sizeof small;
    // The upper-case name still finds text12, so value names match without regard to case; a
    // 4-byte buffer is too small, and length reports the 6 bytes needed.
    EXPECT_EQ(RegQueryValueExW(raw.GetKey(), L"TEXT12", nullptr, nullptr, small, &length), 234);
    EXPECT_EQ(length, 6u);
}

TEST_F(RegistryTest, WritesDeletesAndSubKeys)
{
    Put(L"seed", REG_DWORD, Dword(1));
    auto reg = Open(L"count");
    // SetDword returns 0 on success, and DelValue returns true again when the value is already
    // gone, but false for an empty name.
    EXPECT_EQ(reg->SetDword(42), 0);
    EXPECT_EQ(reg->GetDword(0), 42u);
    EXPECT_TRUE(reg->DelValue());
    EXPECT_TRUE(reg->DelValue()); // already gone
    EXPECT_EQ(reg->GetDword(7), 7u);
    reg->SetValueName(L"");
    EXPECT_FALSE(reg->DelValue());

    Put(L"v", REG_DWORD, Dword(1), L"SOFTWARE\\BVHEICTest\\a\\b");
    // Deleting a while it still holds b throws; b must go first, and deleting it a second time
    // returns 2 instead of throwing.
    EXPECT_EQ(ErrorOf([&] { reg->DelSubHKey(L"a"); }), "Err:5,a,CRegistryEx::DelSubHKey");
    EXPECT_EQ(reg->DelSubHKey(L"a\\b"), 0);
    EXPECT_EQ(reg->DelSubHKey(L"a\\b"), 2);
    Put(L"v", REG_DWORD, Dword(1), L"SOFTWARE\\BVHEICTest\\a\\b");
    // The recursive form removes a together with b.
    EXPECT_EQ(reg->DelSubHKeyRecurse(L"a"), 0);
    EXPECT_EQ(ErrorOf([&] { reg->DelSubHKey(nullptr, L"x"); }), "Err:hKey ==NULL,CRegistryEx::DelSubHKey");

    CRegistryEx closed;
    // With no key open, SetRegData throws with an empty value name.
    EXPECT_EQ(ErrorOf([&] { closed.SetDword(1); }), "Err:6,,CRegistryEx::SetRegData");
    // Constructing with a key path opens it at once and throws when the key does not exist.
    EXPECT_EQ(ErrorOf([] { CRegistryEx missing(L"SOFTWARE\\Nope", L"x"); }), "Err:2,SOFTWARE\\Nope,CRegistryEx::Key");
}

TEST_F(RegistryTest, ReadOnlyFallbackAndSystemFacts)
{
    // With local-machine writes refused, reading still works but SetDword throws.
    win::RefuseRegistryWrites(HKEY_LOCAL_MACHINE, true);
    CRegistryEx reg(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName");
    std::wstring product;
    reg.GetSz(product);
    EXPECT_FALSE(product.empty());
    EXPECT_EQ(ErrorOf([&] { reg.SetDword(1); }), "Err:5,ProductName,CRegistryEx::SetRegData");

    // The product name must appear in the PRETTY_NAME line; without /etc/os-release the loop
    // checks nothing.
    std::ifstream osRelease("/etc/os-release");
    std::string line;
    while (std::getline(osRelease, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            EXPECT_NE(line.find(UnicodeToUtf8(product)), std::string::npos) << line;
        }
    }
    reg.SetValueName(L"CurrentBuild");
    EXPECT_LT(reg.GetDword(0), 21996u); // a number in text, below the Windows 11 builds
}

TEST_F(RegistryTest, CurrentUserIsKeptInTheDataFolder)
{
    Put(L"kept", REG_SZ, win::RegText(L"value"));
    // The value written under the data folder survives a reload, and registry.dat appears there.
    win::ReloadRegistry();
    std::wstring out;
    EXPECT_EQ(Open(L"kept")->GetSz(out), L"value");
    EXPECT_TRUE(std::filesystem::exists(m_folder / "registry.dat"));

    // Without a program-data folder nothing is written anywhere.
    EnvOverride none("BVHEIC_DATA_DIR", (m_folder / "absent").string());
    // The override names a folder that does not exist: writes then create no folder, and the value
    // saved earlier is not seen.
    win::ReloadRegistry();
    Put(L"memory", REG_SZ, win::RegText(L"only"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "absent"));
    EXPECT_EQ(Open(L"kept")->GetDword(3), 3u); // not found in this registry
}

TEST_F(RegistryTest, ViewFlags)
{
    // added is the view flag AdjustViewAccess must OR into the access mask for that architecture
    // and subkey.
    struct Case {
        WORD architecture;
        const wchar_t* subKey;
        REGSAM added;
    } cases[] = {
        {PROCESSOR_ARCHITECTURE_AMD64, L"SOFTWARE\\WOW6432Node\\X", KEY_WOW64_32KEY},
        {PROCESSOR_ARCHITECTURE_AMD64, L"software\\wow6432NODE", KEY_WOW64_32KEY},
        {PROCESSOR_ARCHITECTURE_AMD64, L"SOFTWARE\\X", KEY_WOW64_64KEY},
        {PROCESSOR_ARCHITECTURE_AMD64, L"wow6432node", KEY_WOW64_32KEY},
        {PROCESSOR_ARCHITECTURE_IA64, L"SOFTWARE\\Wow6432Node", KEY_WOW64_32KEY},
        {PROCESSOR_ARCHITECTURE_IA64, L"SOFTWARE", KEY_WOW64_64KEY},
        {PROCESSOR_ARCHITECTURE_INTEL, L"SOFTWARE\\WOW6432Node", 0},
        {PROCESSOR_ARCHITECTURE_ARM64, L"SOFTWARE", 0},
    };
    for (const auto& c : cases) {
        win::SetProcessorArchitecture(c.architecture);
        // On AMD64 and IA64 a subkey naming WOW6432Node, in any case, gets the 32-bit view and any
        // other gets the 64-bit view; Intel and ARM64 get nothing added.
        EXPECT_EQ(CRegistryEx::AdjustViewAccess(KEY_READ, c.subKey), KEY_READ | c.added) << c.subKey;
    }
    // Adjusted unless told otherwise; either way the one view opens.
    EXPECT_TRUE(CRegistryEx().GetViewAdjust());
    win::SetProcessorArchitecture(PROCESSOR_ARCHITECTURE_AMD64);
    for (bool adjust : {true, false}) {
        CRegistryEx reg;
        reg.SetViewAdjust(adjust);
        reg.Key(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
        EXPECT_NE(reg.GetKey(), nullptr);
    }
}

// Values written by several processes at once all survive: each save takes
// in what the others saved before.
TEST_F(RegistryTest, WritesOfSeveralProcessesAllSurvive)
{
    // Two child processes and this process each write kEach values under different prefixes at the
    // same time.
    constexpr int kEach = 150;
    ChildProcess a({REGISTRY_WRITER_CHILD, "a", std::to_string(kEach)});
    ChildProcess b({REGISTRY_WRITER_CHILD, "b", std::to_string(kEach)});
    // Both children must report ready before either gets "go", so their writes overlap instead of
    // running one after the other.
    ASSERT_EQ(a.ReadLine(testsupport::kWaitBound), "ready");
    ASSERT_EQ(b.ReadLine(testsupport::kWaitBound), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    // This process writes its own values while the children write theirs.
    for (int n = 0; n < kEach; ++n)
        Put((L"own" + std::to_wstring(n)).c_str(), REG_DWORD, std::string(4, '\0'));
    EXPECT_EQ(a.ReadLine(testsupport::kWaitBound), "done");
    EXPECT_EQ(b.ReadLine(testsupport::kWaitBound), "done");
    EXPECT_EQ(a.Wait(testsupport::kWaitBound), 0);
    EXPECT_EQ(b.Wait(testsupport::kWaitBound), 0);

    // The reload reads what all three saved; a missing count of 0 means no save dropped values
    // another process had saved.
    win::ReloadRegistry();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key), 0);
    int missing = 0;
    for (const wchar_t* prefix : {L"a", L"b", L"own"})
        for (int n = 0; n < kEach; ++n)
            missing +=
                RegQueryValueExW(key, (prefix + std::to_wstring(n)).c_str(), nullptr, nullptr, nullptr, nullptr) != 0;
    RegCloseKey(key);
    EXPECT_EQ(missing, 0);
    // No temporary file is left beside the registry.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        EXPECT_TRUE(entry.path().filename() == "registry.dat" || entry.path().filename() == "registry.dat.lock")
            << entry.path();
}
