/*
 * Runs the title bar's account dialogs modally over the modal stack's top window. The login and
 * tip runners point the caller's slot at their own dialog while its loop runs and restore the
 * previous dialog afterwards, so nested runs unwind in order.
 */
#include "caption/account_dialogs.h"

#include <memory>

#include "account/account_mgr.h"
#include "base/tip_end.h"
#include "caption/login_error_texts.h"
#include "ui/tr_text.h"
#include "uikit/dlg_tip.h"
#include "uikit/mgr_modal_stack.h"
#include "web/dlg_wke.h"

namespace account_dialogs {

INT_PTR RunWebDialog(int pageKind)
{
    SDlgWke dlg;
    dlg.SetPageKind(pageKind);
    return dlg.DoModal(CMgrModalStack::GetInstance()->GetTopWindow());
}

INT_PTR RunLoginDialog(int pageKind, SDlgWke*& open)
{
    auto dlg = std::make_unique<SDlgWke>();
    dlg->SetPageKind(pageKind);
    // The outer dialog is saved, so a login started from inside another login's loop hands the
    // slot back to it when this one ends.
    SDlgWke* outer = open;
    open = dlg.get();
    if (IBLLAccountUser* user = CBLLAccountMgr::GetInstance()->GetUserInfo())
        user->SetLoginState(L"0");
    const INT_PTR code = dlg->DoModal(CMgrModalStack::GetInstance()->GetTopWindow());
    open = outer;
    return code;
}

bool AskLoginAgain(int code, SOUI::SDlgTipChina*& open)
{
    const wchar_t* text = LoginErrorText(code);
    // A code without a text shows nothing and counts as declining.
    if (text == nullptr)
        return false;
    SOUI::SDlgTipChina tip(TrText(L"提示"), TrText(L"重新登录"), TrText(L"取消"));
    tip.AddText(TrText(text));
    SOUI::SDlgTipChina* outer = open;
    open = &tip;
    const INT_PTR answer = tip.DoModal(CMgrModalStack::GetInstance()->GetTopWindow());
    open = outer;
    return answer == TIP_END_OK;
}

} // namespace account_dialogs
