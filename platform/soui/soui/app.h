#pragma once
// The application object: one per process, created on the UI thread. It holds
// the main message loop and the registries every window draws on.

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "soui/factory.h"
#include "soui/msg_loop.h"
#include "soui/render.h"
#include "soui/res_provider.h"
#include "soui/translator.h"
#include "soui/uidef.h"

namespace SOUI {

class IToolTip;
class SHostWnd;
class SSystemResources;

// Makes and disposes of the tooltip object of each host window.
class IToolTipFactory {
public:
    virtual ~IToolTipFactory() = default;
    // May return null (no tooltips for that host).
    virtual IToolTip* CreateToolTip(HWND host) = 0;
    virtual void DestroyToolTip(IToolTip* tip) = 0;
};

// The window class of host windows unless the application names its own.
inline constexpr const wchar_t* kDefaultHostClassName = L"SOUIHOST";

class SApplication {
public:
    // `hostClassName` is the class of the host windows (their WM_CLASS on
    // X11), by which another process can find them.
    explicit SApplication(const std::wstring& hostClassName = kDefaultHostClassName);
    virtual ~SApplication();
    SApplication(const SApplication&) = delete;
    SApplication& operator=(const SApplication&) = delete;

    static SApplication& getSingleton();
    static SApplication* getSingletonPtr();

    // Resource providers, searched newest first.
    void AddResProvider(IResProvider* provider);
    void RemoveResProvider(IResProvider* provider);
    // Adds the resources the build compiled into the program.
    void AddEmbeddedResources(const EmbeddedResource* table, std::size_t count);
    bool HasResource(const std::wstring& resId) const;
    // "TYPE:name" -> bytes; false when no provider has it.
    bool LoadRawBuffer(const std::wstring& resId, std::string& out) const;
    bool LoadXmlDocument(pugi::xml_document& doc, const std::wstring& resId) const;
    // Decodes an image resource; null when missing or not an image. The
    // caller owns one reference.
    SBitmap* LoadImage(const std::wstring& resId) const;

    // Keeps `provider` among the resource providers and reads the kit's system
    // resources from it; returns how many it held (see SSystemResources).
    int LoadSystemNamedResource(IResProvider* provider);
    SSystemResources& GetSystemResources() { return *m_sysRes; }

    SUiDef& GetUiDef() { return m_uidef; }
    // Loads a UI definition resource ("uidef:xml_init", "UIDEFGLOBAL:global_skin").
    bool LoadUiDef(const std::wstring& resId);

    SObjectFactoryMgr& GetFactory() { return m_factory; }
    SWindow* CreateWindowByName(const std::wstring& tag) const { return m_factory.CreateWindowByTag(tag); }

    STranslatorMgr& GetTranslator() { return m_translator; }
    // Installs the language pack in resource `resId`; broadcasts the language change.
    bool LoadLanguage(const std::wstring& resId);
    std::wstring Translate(const std::wstring& text, const std::wstring& context = L"") const
    {
        return m_translator.Translate(text, context);
    }
    // Tells every host window that the language changed (message 2025).
    void NotifyLanguageChanged();

    void SetToolTipFactory(IToolTipFactory* factory) { m_tipFactory = factory; }
    IToolTipFactory* GetToolTipFactory() const { return m_tipFactory; }

    const std::wstring& GetHostClassName() const { return m_hostClassName; }

    SMessageLoop* GetMsgLoop() { return &m_mainLoop; }
    // Runs the main loop until the main window is destroyed; returns its exit code.
    int Run(HWND mainWnd);
    HWND GetMainWnd() const { return m_mainWnd; }
    // Called by host windows as they come and go.
    void OnHostCreated(SHostWnd* host);
    void OnHostDestroyed(SHostWnd* host);
    const std::vector<SHostWnd*>& GetHosts() const { return m_hosts; }

private:
    std::wstring m_hostClassName;
    std::vector<SAutoRefPtr<IResProvider>> m_providers;
    SUiDef m_uidef;
    SObjectFactoryMgr m_factory;
    STranslatorMgr m_translator;
    IToolTipFactory* m_tipFactory = nullptr;
    SMessageLoop m_mainLoop;
    HWND m_mainWnd = nullptr;
    std::vector<SHostWnd*> m_hosts;
    std::unique_ptr<SSystemResources> m_sysRes;
};

// Registers the toolkit's own control classes (defined with the controls).
void RegisterKitWindowClasses(SObjectFactoryMgr& factory);

// Exit code of the main loop when the main window is destroyed.
inline constexpr int kMainWindowClosedExitCode = 1;

} // namespace SOUI
