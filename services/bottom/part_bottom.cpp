/*
 * Drives the bottom bar. OnPartInit sets up the ad area when it is wanted, finds the buttons and
 * the version label, and subscribes their handlers. The update button shows only when the account
 * module knows a newer version. The ad page's address comes from the account module's page
 * builder, and the bridge's status scripts arrive by WM_COPYDATA and run in that page. Each
 * subscription is kept with its control's handle so that the destructor can remove it from
 * controls that still exist.
 */
#include "bottom/part_bottom.h"

#include "account/account_mgr.h"
#include "account/product_page.h"
#include "base/product.h"
#include "config/service_settings.h"
#include "shell/part_copy_data.h"
#include "soui/controls/basic_controls.h"
#include "ui/tr_text.h"
#include "uikit/theme_style.h"
#include "update/version_text.h"
#include "web/wke_engine.h"
#include "web/wke_events.h"
#include "web/wke_webkit.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/utf16.h"
#include "json/json_writer.h"

namespace {

// Shown in the version label. kVersionNumber is the same version in the form that is compared with
// the module's latest version.
constexpr const wchar_t* kVersion = L"3.6.5";
// The running version as the account module writes versions.
constexpr const wchar_t* kVersionNumber = L"365";
constexpr const wchar_t* kAdPagePath = L"Index/Ad/newClientAd?";
// The main window's menu command "Check for Updates".
constexpr WPARAM kCheckForUpdatesCommand = 4;

// The ad service lives with the maker's other services.
const std::wstring& AdServiceBaseUrl() { return GetServiceSettings().serviceBaseUrl; }

} // namespace

SPartBottom::SPartBottom(SOUI::SHostWnd* host, SOUI::SCtrlPart* part) : SPartBottom(host, part, true) {}

SPartBottom::SPartBottom(SOUI::SHostWnd* host, SOUI::SCtrlPart* part, bool adArea)
    : SOUI::ISCtrlPartHandler(host, part), m_adArea(adArea)
{
}

SPartBottom::~SPartBottom()
{
    // The controls may outlive their handler.
    for (const auto& [swnd, subscription] : m_subscriptions)
        if (SOUI::SWindow* control = SOUI::FindSwnd(swnd))
            control->GetEventSet()->UnsubscribeEvent(subscription);
    // A status under way is served (and finds no ad view) before the module
    // is released with the bridge.
    m_adView = nullptr;
    m_adBridge.Detach();
}

void SPartBottom::Subscribe(SOUI::SWindow* control, int eventId, SOUI::EventHandler handler)
{
    // A null control, such as a name missing from the layout, is skipped. The control's handle is
    // stored rather than its pointer, so the destructor can look it up again.
    if (control != nullptr)
        m_subscriptions.emplace_back(control->GetSwnd(), control->SubscribeEvent(eventId, std::move(handler)));
}

SOUI::SWkeWebkit* SPartBottom::GetAdView() const
{
    // The pointer alone could dangle once the view is destroyed, so it is used only while its
    // handle still resolves to the same window.
    return m_adView != nullptr && SOUI::FindSwnd(m_adViewSwnd) == m_adView ? m_adView : nullptr;
}

HWND SPartBottom::HostHwnd() const { return GetHost() != nullptr ? GetHost()->m_hWnd : nullptr; }

void SPartBottom::OnPartInit()
{
    // This runs before the part check, so the bridge gets its target and owner even when the part
    // is missing.
    if (m_adArea)
        SetupAdArea();

    SOUI::SCtrlPart* part = GetPart();
    if (part == nullptr)
        return;
    m_btnWeb = part->FindChildByName2<SOUI::SButton>(L"btn_web");
    m_btnCustomer = part->FindChildByName2<SOUI::SButton>(L"btn_customer");
    m_btnUpdate = part->FindChildByName2<SOUI::SButton>(L"btn_update");
    m_version = FindChildByName(L"version");
    Subscribe(m_btnWeb, SOUI::EventCmd::EventID, [this](SOUI::EventArgs*) {
        OpenProductWebPage(HostHwnd());
        return true;
    });
    Subscribe(m_btnCustomer, SOUI::EventCmd::EventID, [this](SOUI::EventArgs*) { return OnCustomerButton(); });
    Subscribe(m_btnUpdate, SOUI::EventCmd::EventID, [this](SOUI::EventArgs*) { return OnUpdateButton(); });

    if (m_version != nullptr)
        m_version->SetWindowText(TrText(L"版本号：v") + kVersion);

    if (m_btnUpdate != nullptr) {
        std::wstring latest;
        if (IBLLAccountProduct* product = CBLLAccountMgr::GetInstance()->GetProductInfo()) {
            const wchar_t* text = product->GetLatestVersion();
            latest = text != nullptr ? text : L"";
        }
        // As numbers: "1000" is newer than "365", "4" and "37" are not.
        m_btnUpdate->SetVisible(IsNewerVersion(latest, kVersionNumber), true);
    }
}

void SPartBottom::SetupAdArea()
{
    if (SOUI::SCtrlPart* part = GetPart())
        m_adView = part->FindChildByName2<SOUI::SWkeWebkit>(L"ui_ad");
    if (m_adView != nullptr) {
        m_adViewSwnd = m_adView->GetSwnd();
        Subscribe(m_adView, SOUI::EVT_WKE_NOTIFY, [this](SOUI::EventArgs* args) { return OnAdViewNotify(args); });

        CBLLAccountMgr* account = CBLLAccountMgr::GetInstance();
        IBLLAccountProduct* product = account->GetProductInfo();
        IBLLAccountWeb* web = account->GetWebApi();
        // The view is hidden when there is no product info or the module turns the ad page off.
        // When the web API or the ad service address is missing, the view stays visible but is
        // given no address.
        if (product == nullptr || !product->ShowAdPage()) {
            m_adView->SetVisible(false, true);
        } else if (web != nullptr && !AdServiceBaseUrl().empty()) {
            const std::wstring query = L"{\"theme\":" + JsonStringText(SOUI::GetThemeName()) + L",\"dev\":\"soui\"}";
            const wchar_t* url = web->BuildPageUrl(query.c_str(), kAdPagePath, AdServiceBaseUrl().c_str());
            // A null or empty address from the module leaves the view's url attribute as it was.
            if (url != nullptr && *url != L'\0')
                m_adView->SetAttribute(L"url", url, false);
        }
    }
    // This runs even without an ad view. Status scripts then still reach OnPartCopyData, which
    // finds no view and drops them.
    m_adBridge.SetTargetWindow(HostHwnd());
    m_adBridge.SetOwner(this);
    m_adBridge.BindAdClick();
}

bool SPartBottom::OnAdViewNotify(SOUI::EventArgs* args)
{
    auto* notify = static_cast<SOUI::EventWkeNotify*>(args);
    SOUI::SWkeWebkit* view = GetAdView();
    if (view == nullptr)
        return false;
    // The view shows only after the page has loaded and hides if loading fails; other
    // notifications leave it as it is.
    if (notify->nCode == WKE_NOTIFY_LOAD_FINISHED)
        view->SetVisible(true, true);
    else if (notify->nCode == WKE_NOTIFY_LOAD_URL_FAIL)
        view->SetVisible(false, true);
    // Never handled: others may want the page's events too.
    return false;
}

void SPartBottom::OnPartCopyData(HWND, COPYDATASTRUCT* data)
{
    // Only a payload of exactly CPartCopyData's size is read; any other WM_COPYDATA is ignored.
    if (data == nullptr || data->cbData != sizeof(CPartCopyData) || data->lpData == nullptr)
        return;
    const auto* payload = static_cast<const CPartCopyData*>(data->lpData);
    if (payload->type != COPYDATA_AD_STATUS || payload->script == nullptr)
        return;
    const wkeWebView view = AdWebView();
    const WkeApi& api = Wke();
    if (view == nullptr || api.wkeRunJSW == nullptr)
        return;
    std::size_t length = 0;
    // The script is null-terminated UTF-16. Its length is counted in units and doubled into bytes
    // for the conversion: 13 units become 26 bytes.
    while (payload->script[length] != u'\0')
        ++length;
    const std::wstring script = win::FromUtf16Le(payload->script, length * sizeof(char16_t));
    api.wkeRunJSW(view, script.c_str());
}

bool SPartBottom::OnCustomerButton()
{
    if (IBLLAccountWeb* web = CBLLAccountMgr::GetInstance()->GetWebApi())
        web->NotePageOpen(PRODUCT_DISPLAY_NAME, L"pc_button", 0, GetServiceSettings().appBaseUrl.c_str());
    return true;
}

bool SPartBottom::OnUpdateButton()
{
    // The command is posted rather than sent, so the update check runs after this click handler
    // has returned.
    PostMessageW(HostHwnd(), WM_COMMAND, kCheckForUpdatesCommand, 0);
    return true;
}

void SPartBottom::OnAdClick()
{
    IBLLAdvertiseMgr* mgr = m_adBridge.GetMgr();
    if (mgr == nullptr)
        return;
    std::wstring userId;
    if (IBLLAccountUser* user = CBLLAccountMgr::GetInstance()->GetUserInfo()) {
        const wchar_t* id = user->GetUserId();
        userId = id != nullptr ? id : L"";
    }
    // A missing user or a null id is passed on as an empty id; the call is not skipped.
    mgr->SetUserId(userId.c_str());
}

wkeWebView SPartBottom::AdWebView() const
{
    SOUI::SWkeWebkit* adView = GetAdView();
    return adView != nullptr ? adView->GetWebView() : nullptr;
}

// A null view never matches, so a page function called without a view is refused even when there
// is no ad view.
bool SPartBottom::IsAdPage(wkeWebView view) const { return view != nullptr && view == AdWebView(); }
