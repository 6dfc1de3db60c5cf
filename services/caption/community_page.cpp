#include "caption/community_page.h"

#include "account/account_mgr.h"
#include "caption/community_query.h"
#include "config/service_settings.h"
#include "web/open_web_address.h"

namespace {

// The maker's community site, for a product that names no feedback page.
constexpr const wchar_t* kCommunityUrl = L"https://community.brivano.example/";
// Where the maker's sign-on page takes the community address and the user.
constexpr const wchar_t* kCommunitySignOnPath = L"Index/UserLogin/callmysoft?";

std::wstring Copy(const wchar_t* text) { return text != nullptr ? text : L""; }

} // namespace

std::wstring CommunityAddressOf(const std::wstring& productAddress)
{
    return productAddress.empty() ? std::wstring(kCommunityUrl) : productAddress;
}

void OpenCommunityPage(const std::wstring& url)
{
    const std::wstring address = CommunityAddressOf(url);
    // The sign-on page sends the browser on to this address: it must be a
    // web page like any other the program opens.
    if (!IsWebAddress(address))
        return;
    std::wstring target = address;
    CBLLAccountMgr* account = CBLLAccountMgr::GetInstance();
    IBLLAccountUser* user = account->GetUserInfo();
    const std::wstring userId = user != nullptr ? Copy(user->GetUserId()) : std::wstring();
    if (!userId.empty()) {
        IBLLAccountWeb* web = account->GetWebApi();
        if (web == nullptr)
            return;
        target = Copy(web->BuildPageUrl(BuildCommunityQuery(address, userId).c_str(), kCommunitySignOnPath,
                                        GetServiceSettings().appBaseUrl.c_str()));
    }
    OpenWebAddress(target);
}
