// Which addresses are the account service's own pages, and what of an
// address the debug output may show.

#include <gtest/gtest.h>

#include "service_setting_override.h"
#include "web/page_address.h"
#include "win/utf8.h"

TEST(PageAddress, OnlyTheOriginsOfTheServicesBasesAreTheServices)
{
    ServiceSettingOverride app{"BVHEIC_APP_BASE_URL", "https://Account.Example/base/"};
    ServiceSettingOverride api{"BVHEIC_SERVICE_BASE_URL", "http://127.0.0.1:8080/api/"};
    struct Case {
        const wchar_t* address;
        bool service;
    };
    const Case cases[] = {
        {L"https://account.example/Index/UserLogin/DoMergeLogin?q=1#top", true},
        {L"HTTPS://ACCOUNT.EXAMPLE:443/", true},
        {L"https://account.example", true},
        {L"http://127.0.0.1:8080/other", true},
        {L"http://account.example/", false},       // another scheme
        {L"https://account.example:8443/", false}, // another port
        {L"http://127.0.0.1/", false},
        {L"http://127.0.0.1:8081/", false},
        {L"https://account.example.evil.test/", false},
        {L"https://evil.test/account.example/", false},
        {L"https://account.example@evil.test/", false},
        {L"https://evil.test\\@account.example/", false},
        {L"file:///home/user/.local/share/BVHEICConverter/config.ini", false},
        {L"data:text/html,<script>1</script>", false},
        {L"blob:https://account.example/1234", false},
        {L"javascript:alert(1)", false},
        {L"about:blank", false},
        {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsServiceAddress(c.address), c.service) << win::ToUtf8(c.address);
}

TEST(PageAddress, WithoutAServiceNoAddressIsTheServices)
{
    ServiceSettingOverride app{"BVHEIC_APP_BASE_URL", ""};
    ServiceSettingOverride api{"BVHEIC_SERVICE_BASE_URL", ""};
    EXPECT_FALSE(IsServiceAddress(L"https://account.brivano.example/"));
    EXPECT_FALSE(IsServiceAddress(L"http://localhost/"));
}

TEST(PageAddress, TheDebugOutputShowsNoCredentialsQueryOrFragment)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"https://user:secret@account.example:8443/Index/Login?token=abc&u=1#frag",
         L"https://account.example:8443/Index/Login"},
        {L"https://account.example/a@b/c?x", L"https://account.example/a@b/c"},
        {L"https://a@b@account.example", L"https://account.example"},
        {L"http://127.0.0.1:9/#only-fragment", L"http://127.0.0.1:9/"},
        {L"about:blank", L"about:blank"},
        {L"", L""},
    };
    for (const auto& [address, logged] : cases)
        EXPECT_EQ(AddressForLog(address), logged) << win::ToUtf8(address);
}
