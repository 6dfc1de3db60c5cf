/*
 * Builds the bottom bar with the ad area off. Its support button opens the account module's kfurl
 * value, or the service settings' product page when that value is missing or empty.
 */
#include "bottom/part_bottom_ovs.h"

#include "account/account_mgr.h"
#include "account/product_page.h"

SPartBottomOvs::SPartBottomOvs(SOUI::SHostWnd* host, SOUI::SCtrlPart* part) : SPartBottom(host, part, false) {}

SPartBottomOvs::~SPartBottomOvs() = default;

bool SPartBottomOvs::OnCustomerButton()
{
    std::wstring address;
    if (IBLLAccountProduct* product = CBLLAccountMgr::GetInstance()->GetProductInfo()) {
        const wchar_t* value = product->GetValue(L"kfurl");
        address = value != nullptr ? value : L"";
    }
    // The maker's own page when the module names no contact page.
    OpenUrlOr(GetHost() != nullptr ? GetHost()->m_hWnd : nullptr, address, BuiltInProductPageUrl());
    return true;
}
