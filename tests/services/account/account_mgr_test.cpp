// The account bridge against the replacement account module: the calls it
// makes, in order, and what it makes of the answers.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "account/account_mgr.h"
#include "account/account_page_query.h"
#include "config/service_settings.h"
#include "path/app_paths.h"
#include "vip_stand_in.h"
#include "win/utf8.h"

namespace {

using Calls = std::vector<std::wstring>;

// Checks the CBLLAccountMgr singleton against the VipStandIn module by comparing the calls that
// module reports, each written as a name with its arguments, with the expected list. SampleTexts
// gives fixed settings. kInitCalls is the call sequence Init produces, and After trims a start-up
// prefix from a call list. The AccountBridge fixture destroys the singleton after each test, so
// every GetInstance builds a fresh bridge. Tests that loop over cases destroy it themselves at the
// end of each pass. UseFixture takes a JSON text that decides what the module answers, and
// ClearCalls empties the recorded list before the part a test wants to read.
AccountInitTexts SampleTexts()
{
    AccountInitTexts texts;
    texts.configIniPath = L"/data/config.ini";
    AccountSettings& s = texts.settings;
    s.internalName = L"BVHEICConverter";
    s.code1 = L"365";
    s.code2 = L"001";
    s.code3 = L"310";
    s.appSecret = L"secret20lettersdigit";
    s.appBaseUrl = L"https://pages.test/";
    s.serviceBaseUrl = L"https://service.test/";
    s.productPageUrl = L"https://product.test/page";
    s.productId = L"bv_pictrans_heic";
    s.appKey = L"0123456789abcdef0123456789abcdef";
    s.extra1 = L"e1";
    s.extra2 = L"e2";
    s.extra3 = L"e3";
    s.extra4 = L"e4";
    return texts;
}

// Init makes these four calls in this order. Only the last one carries the settings: the three
// codes, secret and base address, a constant 1 and the fourth extra text. Start replaces that last
// entry with one whose final argument is empty.
const Calls kInitCalls = {
    LR"(Export.5())",
    LR"(Export.3("/data/config.ini"))",
    LR"(Product.13("https://product.test/page"))",
    LR"(Export.20("365","001","310","secret20lettersdigit","https://pages.test/",1,"e4"))",
};

// The calls after `first` calls (the rest of a start-up).
Calls After(const Calls& calls, std::size_t first)
{
    // Returns an empty list when `first` is larger than the list, instead of building an iterator
    // past the end. For example, a nine-call list with first = 4 yields the last five calls.
    return first <= calls.size() ? Calls(calls.begin() + static_cast<std::ptrdiff_t>(first), calls.end()) : Calls{};
}

// Formats the handle as the module writes it, 0x followed by lowercase hex, so 0x5a5a becomes
// "0x5a5a". Thirty-two characters hold "0x", sixteen digits and the terminator.
std::wstring WindowArg(HWND window)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"0x%jx", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(window)));
    return text;
}

class AccountBridge : public testing::Test {
protected:
    // Destroying the singleton here means the next test's GetInstance starts uninitialised, with a
    // new module and no leftover settings.
    void TearDown() override { CBLLAccountMgr::DestroyInstance(); }

    // A new VipStandIn is made for each test. Its fixture and call list are what the tests set and
    // read.
    VipStandIn m_vip;
};

} // namespace

// A second Init is not skipped. The module receives all four calls again, and GetSettings
// afterwards returns the newer texts, as the changed internalName shows.
TEST_F(AccountBridge, InitHandsTheTextsToTheModuleInOrderAndASecondInitRepeatsIt)
{
    CBLLAccountMgr* bridge = CBLLAccountMgr::GetInstance();
    EXPECT_FALSE(CBLLAccountMgr::IsAccountInitialised());

    EXPECT_TRUE(bridge->Init(SampleTexts()));
    EXPECT_TRUE(CBLLAccountMgr::IsAccountInitialised());
    EXPECT_EQ(m_vip.Calls(), kInitCalls);
    EXPECT_EQ(bridge->GetSettings().appSecret, L"secret20lettersdigit");
    EXPECT_EQ(bridge->GetSettings().extra3, L"e3");

    AccountInitTexts second = SampleTexts();
    second.settings.internalName = L"Other";
    m_vip.ClearCalls();
    EXPECT_TRUE(bridge->Init(second));
    EXPECT_EQ(m_vip.Calls(), kInitCalls) << "a second Init calls the module again";
    EXPECT_EQ(bridge->GetSettings().internalName, L"Other") << "and keeps the new texts";
}

// The fixture decides the module's start-up answer, and Start returns that answer. The first Start
// runs Init, with an empty fourth extra text, and then five more calls. The second Start repeats
// only those five calls, so its expected list is the tail after the kInitCalls.size() calls. The
// instance is destroyed at the end of each pass so the next case runs Init again.
TEST_F(AccountBridge, StartInitialisesOnceTellsTheModuleAndReturnsItsAnswer)
{
    struct Case {
        const char* fixture;
        bool answer;
    };
    for (const Case& c : {Case{R"({"useStartupSequence": true, "startupValue": 7})", true},
                          Case{R"({"useStartupSequence": false, "startupValue": 7})", false}}) {
        SCOPED_TRACE(c.fixture);
        m_vip.UseFixture(c.fixture);
        CBLLAccountMgr* bridge = CBLLAccountMgr::GetInstance();
        // The handle is never used as a window here; it is only formatted into the expected
        // Export.2 argument.
        const HWND window = reinterpret_cast<HWND>(0x5a5a);

        EXPECT_EQ(bridge->Start(window, SampleTexts()), c.answer);
        Calls expected = kInitCalls;
        expected.back() = LR"(Export.20("365","001","310","secret20lettersdigit","https://pages.test/",1,""))";
        for (const std::wstring& call :
             {L"Export.2(" + WindowArg(window) + L")", std::wstring(LR"(Export.14("https://service.test/",0))"),
              std::wstring(L"Web.1(0)"), std::wstring(L"Product.30(7)"), std::wstring(L"Product.27()")})
            expected.push_back(call);
        EXPECT_EQ(m_vip.Calls(), expected) << "Init with an empty fourth extra text first";

        m_vip.ClearCalls();
        EXPECT_EQ(bridge->Start(window, SampleTexts()), c.answer);
        EXPECT_EQ(m_vip.Calls(), After(expected, kInitCalls.size())) << "no second Init";
        CBLLAccountMgr::DestroyInstance();
    }
}

// Only the exact text "1" turns on the usage-log set-up; surrounding spaces, "true", "0" and empty
// all leave it off. When it is on, the four log calls come after Product.27().
TEST_F(AccountBridge, OnlyTheModulesExactOneSetsUpTheUsageLog)
{
    const Calls logSetUp = {LR"(Log.8("bv_pictrans_heic"))", LR"(Log.6("0123456789abcdef0123456789abcdef"))",
                            L"Log.1()", L"Log.9(0)"};
    struct Case {
        const char* logSwitch;
        bool on;
    };
    for (const Case& c : {Case{"1", true}, Case{"1 ", false}, Case{" 1", false}, Case{"true", false}, Case{"0", false},
                          Case{"", false}}) {
        SCOPED_TRACE(std::string("switch \"") + c.logSwitch + "\"");
        m_vip.UseFixture(std::string(R"({"logSwitch": ")") + c.logSwitch + "\"}");
        CBLLAccountMgr::GetInstance()->Start(nullptr, SampleTexts());
        Calls calls = m_vip.Calls();
        ASSERT_FALSE(calls.empty());
        // The set-up, when there is one, follows the question.
        if (c.on)
            calls.resize(calls.size() - logSetUp.size());
        EXPECT_EQ(calls.back(), L"Product.27()");
        EXPECT_EQ(After(m_vip.Calls(), calls.size()), c.on ? logSetUp : Calls{});
        CBLLAccountMgr::DestroyInstance();
    }
}

TEST_F(AccountBridge, PageAddressesCarryTheUserAndThemeToTheWebInterface)
{
    struct Case {
        // The member pointer lets one loop drive all three getters, each with its expected path.
        std::wstring (CBLLAccountMgr::*url)();
        const wchar_t* path;
    };
    CBLLAccountMgr* bridge = CBLLAccountMgr::GetInstance();
    bridge->Init(SampleTexts());
    for (const Case& c : {Case{&CBLLAccountMgr::GetLoginUrl, L"Index/UserLogin/DoMergeLogin?"},
                          Case{&CBLLAccountMgr::GetUserCenterUrl, L"Index/UserLogin/UserCenterNew?"},
                          Case{&CBLLAccountMgr::GetAboutUrl, L"Index/UserLogin/About?"}}) {
        SCOPED_TRACE(win::ToUtf8(c.path));
        m_vip.ClearCalls();
        // Each getter makes two calls: User.1 to read the user, then Web.9 with the query JSON,
        // the path and the page base address. The returned address is the base, then the path,
        // then the percent-encoded query; for example `{"u_id"` becomes %7B%22u_id%22.
        const std::wstring url = (bridge->*c.url)();
        const Calls calls = m_vip.Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0], L"User.1()");
        const Json::Value args = CallArgs(calls[1]);
        EXPECT_TRUE(calls[1].starts_with(L"Web.9("));
        EXPECT_EQ(args[0].asString(), R"({"u_id":"","theme":"default","dev":"soui"})") << "nobody signed in";
        EXPECT_EQ(args[1].asString(), win::ToUtf8(c.path));
        EXPECT_EQ(args[2].asString(), "https://pages.test/");
        EXPECT_EQ(url, std::wstring(L"https://pages.test/") + c.path +
                           L"%7B%22u_id%22%3A%22%22%2C%22theme%22%3A%22default%22%2C%22dev%22%3A%22soui%22%7D")
            << "the module's address, copied";
    }
}

// The id carries a quote, a backslash and a fragment shaped like another member. Parsing the query
// back checks that u_id round-trips exactly, that only three members exist, and that u_id comes
// first.
TEST_F(AccountBridge, AUserIdWithQuotesOrBackslashesStaysInsideItsValue)
{
    // The id is the module's text; it must not change the query's members.
    const std::string id = R"(a"b\c","dev":"x)";
    Json::Value fixture;
    fixture["userId"] = id;
    fixture["signedIn"] = true;
    // toStyledString builds the fixture text, so the id's quote and backslash reach the module
    // correctly escaped.
    m_vip.UseFixture(fixture.toStyledString());

    CBLLAccountMgr::GetInstance()->GetLoginUrl();
    const Calls calls = m_vip.Calls();
    ASSERT_EQ(calls.size(), 2u);
    const std::string queryText = CallArgs(calls[1])[0].asString();
    Json::Value query;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream in(queryText);
    ASSERT_TRUE(Json::parseFromStream(reader, in, &query, &errors)) << queryText << ": " << errors;
    EXPECT_EQ(query["u_id"].asString(), id);
    EXPECT_EQ(query["theme"].asString(), "default");
    EXPECT_EQ(query["dev"].asString(), "soui");
    EXPECT_EQ(query.getMemberNames().size(), 3u);
    EXPECT_TRUE(queryText.starts_with(R"({"u_id":)")) << "members in their order: " << queryText;
}

// The query always has u_id, theme and dev in that order. A quote or backslash in the id or the
// theme is escaped with a backslash, and non-ASCII characters such as 用户 pass through unchanged.
TEST(AccountPageQuery, MembersKeepTheirOrderAndValuesAreJsonStrings)
{
    struct Case {
        std::wstring id;
        std::wstring theme;
        std::wstring query;
    };
    for (const Case& c : {
             Case{L"", L"default", LR"({"u_id":"","theme":"default","dev":"soui"})"},
             Case{L"12345", L"dark", LR"({"u_id":"12345","theme":"dark","dev":"soui"})"},
             Case{LR"(q"b\)", L"default", LR"({"u_id":"q\"b\\","theme":"default","dev":"soui"})"},
             Case{L"用户", L"t\"x", LR"({"u_id":"用户","theme":"t\"x","dev":"soui"})"},
         })
        EXPECT_EQ(BuildAccountPageQuery(c.id, c.theme), c.query) << win::ToUtf8(c.id);
}

// StartAutoLogin sends User.23("1") then User.34(true). ChangeLoginState sends User.23 with its
// text, then User.36 with its flag. SignOut sends User.38, after which the user reads as signed
// out even though the fixture signed it in.
TEST_F(AccountBridge, SignInStepsReachTheUserInterface)
{
    m_vip.UseFixture(R"({"userId": "u-7", "signedIn": true})");
    CBLLAccountMgr* bridge = CBLLAccountMgr::GetInstance();

    bridge->StartAutoLogin();
    bridge->ChangeLoginState(L"2", false);
    bridge->SignOut();
    EXPECT_EQ(m_vip.Calls(),
              (Calls{LR"(User.23("1"))", L"User.34(true)", LR"(User.23("2"))", L"User.36(false)", L"User.38()"}));
    EXPECT_STREQ(bridge->GetUserInfo()->GetUserId(), L"") << "signed out";
    EXPECT_FALSE(bridge->GetUserInfo()->IsSignedIn());
}

TEST_F(AccountBridge, AfterUnloadEveryAccessorAnswersNothing)
{
    // The web texts are keyed by number. Each getter asks the module with Web.N(0), where N is the
    // getter's number.
    m_vip.UseFixture(R"({"webTexts": {"2": "two", "3": "three", "5": "five", "6": "six"}})");
    CBLLAccountMgr* bridge = CBLLAccountMgr::GetInstance();
    EXPECT_EQ(bridge->GetWebInfoText2(), L"two");
    EXPECT_EQ(bridge->GetWebInfoText3(), L"three");
    EXPECT_EQ(bridge->GetWebInfoText5(), L"five");
    EXPECT_EQ(bridge->GetWebInfoText6(), L"six");
    EXPECT_EQ(m_vip.Calls(), (Calls{L"Web.2(0)", L"Web.3(0)", L"Web.5(0)", L"Web.6(0)"}));

    m_vip.ClearCalls();
    // Unload makes exactly one module call, Export.1. After it, every accessor returns null or
    // empty text and Start returns false. Destroying the bridge then makes no calls, because
    // nothing is left to stop or release.
    bridge->Unload();
    EXPECT_EQ(m_vip.Calls(), Calls{L"Export.1()"}) << "released before the unload";
    EXPECT_EQ(bridge->GetWebApi(), nullptr);
    EXPECT_EQ(bridge->GetProductInfo(), nullptr);
    EXPECT_EQ(bridge->GetUpdateInfo(), nullptr);
    EXPECT_EQ(bridge->GetUserInfo(), nullptr);
    EXPECT_EQ(bridge->GetLogSink(), nullptr);
    EXPECT_EQ(bridge->GetWebInfoText2(), L"");
    EXPECT_EQ(bridge->GetLoginUrl(), L"");
    EXPECT_FALSE(bridge->Start(nullptr, SampleTexts()));

    m_vip.ClearCalls();
    CBLLAccountMgr::DestroyInstance();
    EXPECT_TRUE(m_vip.Calls().empty()) << "nothing left to stop or release";
}

TEST(AccountBridgeShutdown, StopsTheLogReleasesTheExportThenUnloadsTheModule)
{
    TempDir dir;
    // Without the fixture's VipStandIn, this test reads the call names the module writes to the
    // file named by BVHEIC_VIP_CALL_LOG.
    EnvOverride callLog("BVHEIC_VIP_CALL_LOG", dir.File("calls.txt"));
    CBLLAccountMgr::GetInstance()->Init(SampleTexts());
    ASSERT_TRUE(CBLLAccountMgr::Exists());

    CBLLAccountMgr::DestroyInstance();
    EXPECT_FALSE(CBLLAccountMgr::Exists());
    EXPECT_FALSE(CBLLAccountMgr::IsAccountInitialised()) << "a new bridge loads a module that knows no Init";
    // The names of the calls, the getters included, up to the module's unload.
    const std::string calls = dir.Get("calls.txt");
    // After the final Init call, destruction stops the export with Export.10, then the log with
    // Log.2, releases with Export.1, and only then unloads. The file holds call names only, which
    // is why the secret must be absent.
    EXPECT_TRUE(calls.ends_with("\nExport.20\nExport.10\nLog.2\nExport.1\nunload\n")) << calls;
    EXPECT_EQ(calls.find("secret20lettersdigit"), std::string::npos) << "the file keeps no arguments";
    const std::string library = win::ToUtf8(win::ModuleLibraryPath(L"vip.dll"));
    // With RTLD_NOLOAD, dlopen returns null unless the library is still loaded, so null here shows
    // the unload happened.
    EXPECT_EQ(::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module is unloaded";
}

// The secret, the key and the three base addresses come from the service settings, read here from
// environment overrides. The name, the codes and the product id are fixed for the product.
// Concatenating the four extras shows all of them are empty.
TEST(AccountProductTexts, ComeFromTheProductAndTheServiceSettings)
{
    EnvOverride secret("BVHEIC_APP_SECRET", "S3cretFromSettings00");
    EnvOverride key("BVHEIC_APP_KEY", "ffffffffffffffffffffffffffffffff");
    EnvOverride app("BVHEIC_APP_BASE_URL", "https://app.test/");
    EnvOverride service("BVHEIC_SERVICE_BASE_URL", "https://svc.test/");
    EnvOverride product("BVHEIC_PRODUCT_PAGE_URL", "https://product.test/");
    ReloadServiceSettings();

    const AccountInitTexts texts = GetProductAccountTexts();
    const AccountSettings& s = texts.settings;
    EXPECT_EQ(texts.configIniPath, GetConfigIniPath());
    for (const auto& [actual, expected] :
         std::vector<std::pair<std::wstring, std::wstring>>{{s.internalName, L"BVHEICConverter"},
                                                            {s.code1, L"365"},
                                                            {s.code2, L"001"},
                                                            {s.code3, L"310"},
                                                            {s.appSecret, L"S3cretFromSettings00"},
                                                            {s.appBaseUrl, L"https://app.test/"},
                                                            {s.serviceBaseUrl, L"https://svc.test/"},
                                                            {s.productPageUrl, L"https://product.test/"},
                                                            {s.productId, L"bv_pictrans_heic"},
                                                            {s.appKey, L"ffffffffffffffffffffffffffffffff"},
                                                            {s.extra1 + s.extra2 + s.extra3 + s.extra4, L""}})
        EXPECT_EQ(actual, expected);
    ReloadServiceSettings();
}

// An empty object and text that is not JSON both give the defaults: version 365, empty
// ForceUpdate, and a non-null head address. Only an explicit null headUrl makes GetHeadUrl return
// null. An unknown key such as kfurl reads as empty, and the log switch reads "0" when the fixture
// does not set it.
TEST_F(AccountBridge, TheStandInAnswersFromItsFixture)
{
    struct Case {
        const char* fixture;
        bool headNull;
        const wchar_t* forceUpdate;
        const wchar_t* version;
    };
    for (const Case& c :
         {Case{"{}", false, L"", L"365"},
          Case{R"({"headUrl": null, "values": {"ForceUpdate": "1"}, "version": "366"})", true, L"1", L"366"},
          Case{"not json", false, L"", L"365"}}) {
        SCOPED_TRACE(c.fixture);
        m_vip.UseFixture(c.fixture);
        CBLLAccountMgr* bridge = CBLLAccountMgr::GetInstance();
        EXPECT_EQ(bridge->GetUserInfo()->GetHeadUrl() == nullptr, c.headNull);
        EXPECT_STREQ(bridge->GetProductInfo()->GetValue(L"ForceUpdate"), c.forceUpdate);
        EXPECT_STREQ(bridge->GetProductInfo()->GetValue(L"kfurl"), L"");
        EXPECT_STREQ(bridge->GetUpdateInfo()->GetVersion(), c.version);
        EXPECT_STREQ(bridge->GetProductInfo()->GetLogSwitch(), L"0");
    }
}
