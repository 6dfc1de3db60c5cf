/*
 * The application object: a process-wide singleton reached through g_app. It registers the
 * built-in window and skin classes and holds the resource providers, the UI definition, the
 * translator and the list of live host windows. A resource id is split into a type and a name and
 * then looked up in the providers, newest first. Hosts report their creation and destruction, and
 * destroying the window given to Run ends the main loop.
 */
#include "soui/app.h"

#include <algorithm>

#include "soui/host_wnd.h"
#include "soui/kit_messages.h"
#include "soui/skin_ani.h"
#include "soui/swnd.h"
#include "soui/sys_res.h"

namespace SOUI {

namespace {
SApplication* g_app = nullptr;
} // namespace

// An empty class name falls back to kDefaultHostClassName. The most recently constructed instance
// becomes the singleton.
SApplication::SApplication(const std::wstring& hostClassName)
    : m_hostClassName(hostClassName.empty() ? kDefaultHostClassName : hostClassName),
      m_sysRes(std::make_unique<SSystemResources>())
{
    g_app = this;
    m_factory.RegisterWindowClass<SWindow>();
    m_factory.RegisterSkinClass<SSkinImgList>();
    m_factory.RegisterSkinClass<SSkinImgFrame>();
    m_factory.RegisterSkinClass<SSkinColorRect>();
    m_factory.RegisterSkinClass<SSkinScrollbar>();
    m_factory.RegisterSkinClass<SSkinGif>();
    RegisterKitWindowClasses(m_factory);
}

SApplication::~SApplication()
{
    // Clears the singleton only when it still points here, so destroying an older instance leaves
    // a newer one registered.
    if (g_app == this)
        g_app = nullptr;
}

// Needs a live SApplication; getSingletonPtr returns null when there is none.
SApplication& SApplication::getSingleton() { return *g_app; }
SApplication* SApplication::getSingletonPtr() { return g_app; }

void SApplication::AddResProvider(IResProvider* provider)
{
    // A null provider is ignored.
    if (provider != nullptr)
        m_providers.emplace_back(provider);
}

void SApplication::RemoveResProvider(IResProvider* provider)
{
    // Removes every entry for that provider, including duplicates.
    std::erase_if(m_providers, [&](const SAutoRefPtr<IResProvider>& p) { return p.get() == provider; });
}

void SApplication::AddEmbeddedResources(const EmbeddedResource* table, std::size_t count)
{
    m_providers.push_back(AdoptRef<IResProvider>(new SResProviderEmbedded(table, count)));
}

bool SApplication::HasResource(const std::wstring& resId) const
{
    std::wstring type, name;
    if (!SplitResourceId(resId, type, name))
        return false;
    return std::any_of(m_providers.begin(), m_providers.end(), [&](auto& p) { return p->HasResource(type, name); });
}

bool SApplication::LoadRawBuffer(const std::wstring& resId, std::string& out) const
{
    std::wstring type, name;
    if (!SplitResourceId(resId, type, name))
        return false;
    // Searched newest first, so a provider added later wins over earlier ones for the same id.
    for (auto it = m_providers.rbegin(); it != m_providers.rend(); ++it)
        if ((*it)->GetRawBuffer(type, name, out))
            return true;
    return false;
}

bool SApplication::LoadXmlDocument(pugi::xml_document& doc, const std::wstring& resId) const
{
    std::string xml;
    // False when the resource is missing or its XML does not parse.
    return LoadRawBuffer(resId, xml) && doc.load_buffer(xml.data(), xml.size());
}

SBitmap* SApplication::LoadImage(const std::wstring& resId) const
{
    std::string data;
    return LoadRawBuffer(resId, data) ? SBitmap::LoadFromMemory(data) : nullptr;
}

int SApplication::LoadSystemNamedResource(IResProvider* provider)
{
    // The provider joins the general list, and the system resources are then loaded from it into
    // the UI definition.
    AddResProvider(provider);
    return m_sysRes->Load(provider, m_uidef);
}

bool SApplication::LoadUiDef(const std::wstring& resId) { return m_uidef.LoadFromResource(resId); }

bool SApplication::LoadLanguage(const std::wstring& resId)
{
    std::string xml;
    // Hosts are notified only when the pack was installed.
    if (!LoadRawBuffer(resId, xml) || !m_translator.InstallTranslator(xml))
        return false;
    NotifyLanguageChanged();
    return true;
}

void SApplication::NotifyLanguageChanged()
{
    // Loops over a copy, so hosts added or removed during dispatch do not break the loop.
    const std::vector<SHostWnd*> hosts = m_hosts;
    for (SHostWnd* host : hosts)
        host->GetRoot()->SDispatchMessage(UM_SETLANGUAGE);
}

int SApplication::Run(HWND mainWnd)
{
    m_mainWnd = mainWnd;
    // An invalid window returns 0 without running the loop, though it is still stored.
    if (!IsWindow(mainWnd))
        return 0;
    return m_mainLoop.Run();
}

void SApplication::OnHostCreated(SHostWnd* host) { m_hosts.push_back(host); }

void SApplication::OnHostDestroyed(SHostWnd* host)
{
    std::erase(m_hosts, host);
    // The null check keeps a host with no window from matching when no main window is set.
    if (host->m_hWnd == m_mainWnd && m_mainWnd != nullptr) {
        m_mainWnd = nullptr;
        m_mainLoop.Quit(kMainWindowClosedExitCode);
    }
}

} // namespace SOUI
