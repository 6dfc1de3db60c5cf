/*
 * Opens the product's web page in the browser, preferring the account module's site address over
 * the service settings' product page.
 */
#include "account/product_page.h"

#include "account/account_mgr.h"
#include "config/service_settings.h"
#include "web/open_web_address.h"

std::wstring BuiltInProductPageUrl() { return GetServiceSettings().productPageUrl; }

void OpenUrlOr(HWND, const std::wstring& address, const std::wstring& fallback)
{
    OpenWebAddress(address.empty() ? fallback : address);
}

void OpenProductWebPage(HWND owner)
{
    std::wstring site;
    if (IBLLAccountProduct* product = CBLLAccountMgr::GetInstance()->GetProductInfo()) {
        const wchar_t* url = product->GetSiteUrl();
        // A null address becomes empty, so OpenUrlOr falls back to the built-in page.
        site = url != nullptr ? url : L"";
    }
    OpenUrlOr(owner, site, BuiltInProductPageUrl());
}
