#include "account/product_page.h"

#include "account/account_mgr.h"
#include "soui/desktop_services.h"

// A placeholder address under the domain reserved for examples: the real
// product page is handed over by the account module.
const wchar_t* const kBuiltInProductPageUrl = L"https://brivano.example/heic-to-jpg-converter/";

void OpenUrlOr(HWND, const std::wstring& address, const std::wstring& fallback)
{
    const std::wstring& target = address.empty() ? fallback : address;
    if (!target.empty())
        SOUI::DesktopServices().OpenInDesktop(target);
}

void OpenProductWebPage(HWND owner)
{
    std::wstring site;
    if (IBLLAccountProduct* product = CBLLAccountMgr::GetInstance()->GetProductInfo()) {
        const wchar_t* url = product->GetSiteUrl();
        site = url != nullptr ? url : L"";
    }
    OpenUrlOr(owner, site, kBuiltInProductPageUrl);
}
