/*
 * The handler keeps the part's pointer together with its SWND, and before each use it checks
 * through FindSwnd that the part still exists, so a handler that outlives its part does nothing.
 * Setting "src" loads the part's children from a layout resource. ProcessSwndMessage offers
 * commands, timers, copy-data, WM_INITDIALOG and user messages to the handler first; it falls back
 * to SCaptionEx unless the handler called SetMsgHandled(true).
 */
#include "uikit/ctrl_part.h"

#include "soui/app.h"
#include "soui/kit_messages.h"

namespace SOUI {

ISCtrlPartHandler::ISCtrlPartHandler(SHostWnd* host, SCtrlPart* part)
    : m_host(host), m_part(part), m_partSwnd(part != nullptr ? part->GetSwnd() : 0)
{
}

ISCtrlPartHandler::~ISCtrlPartHandler()
{
    // The binding is cleared only if it still points here, so a handler that was replaced never
    // unbinds the handler that took its place.
    if (SCtrlPart* part = GetPart(); part != nullptr && part->m_handler == this)
        part->m_handler = nullptr;
}

SCtrlPart* ISCtrlPartHandler::GetPart() const
{
    // A pointer alone cannot show that the part is gone; an SWND that no longer maps to this
    // pointer does.
    return m_part != nullptr && FindSwnd(m_partSwnd) == m_part ? m_part : nullptr;
}

// By default a timer is left unhandled, so the part's own processing runs next.
void ISCtrlPartHandler::OnPartTimer(UINT_PTR) { SetMsgHandled(false); }

SWindow* ISCtrlPartHandler::FindChildByName(const std::wstring& name) const
{
    SCtrlPart* part = GetPart();
    return part != nullptr ? part->FindChildByName(name, -1) : nullptr;
}

void ISCtrlPartHandler::SetMsgHandled(bool handled)
{
    if (SCtrlPart* part = GetPart())
        part->SetMsgHandled(handled);
}

void SCtrlPart::SetHandler(ISCtrlPartHandler* handler)
{
    m_handler = handler;
    // The message passes through ProcessSwndMessage, which hands it to the new handler's
    // OnPartInit.
    SSendMessage(WM_INITDIALOG, 0, 0);
}

HRESULT SCtrlPart::LoadSrc(const std::wstring& name)
{
    if (name.empty())
        return S_OK;
    // Everything the last content made goes, not only its first control.
    DestroyAllChildren();
    m_src = name;
    const size_t colon = name.find(L':');
    // "main" becomes "LAYOUT:main", while "XML:main" is used as it stands.
    const std::wstring resId = colon == std::wstring::npos ? L"LAYOUT:" + name : name;
    pugi::xml_document doc;
    // If the load fails, the old children are already gone and the part stays empty, with m_src
    // still set to the new name.
    if (SApplication::getSingleton().LoadXmlDocument(doc, resId))
        CreateChildren(doc.document_element());
    return E_NOTIMPL;
}

HRESULT SCtrlPart::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    const bool isSrc = ToLower(name) == L"src";
    // The content is loaded before the base sees the attribute.
    if (isSrc && !value.empty())
        LoadSrc(value);
    const HRESULT hr = SCaptionEx::SetAttribute(name, value, loading);
    // The kit has no "src" of its own to refuse.
    return isSrc && hr == E_FAIL ? S_FALSE : hr;
}

bool SCtrlPart::CallHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_COPYDATA:
        // This dereferences m_handler without a check; the only caller checks it for null first.
        m_handler->OnPartCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam));
        return true;
    case WM_COMMAND:
        m_handler->OnPartCommand(HIWORD(static_cast<DWORD_PTR>(wParam)), LOWORD(static_cast<DWORD_PTR>(wParam)),
                                 reinterpret_cast<HWND>(lParam));
        return true;
    case WM_TIMER:
        m_handler->OnPartTimer(wParam);
        return true;
    case WM_INITDIALOG:
        m_handler->OnPartInit();
        return true;
    default:
        // The toolkit's own messages to controls are the part's, not the handler's.
        if (msg < WM_USER || IsKitControlMessage(msg))
            return false;
        result = m_handler->OnPartMessage(msg, wParam, lParam);
        return true;
    }
}

bool SCtrlPart::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    // This set must match CallHandler's cases, so that every message counted as the handler's
    // reaches it.
    const bool forHandler = msg == WM_COPYDATA || msg == WM_COMMAND || msg == WM_TIMER || msg == WM_INITDIALOG ||
                            (msg >= WM_USER && !IsKitControlMessage(msg));
    if (forHandler) {
        // The flag is reset for each message, so it reads true only if the handler called
        // SetMsgHandled(true) during this call.
        m_msgHandled = false;
        if (m_handler != nullptr) {
            // The SWND is taken before the call because the handler may delete this object.
            const SWND self = GetSwnd();
            const bool called = CallHandler(msg, wParam, lParam, result);
            // The handler may have destroyed this part.
            if (FindSwnd(self) != this)
                return false;
            if (called && m_msgHandled)
                return true;
        }
    }
    LRESULT captionResult = 0;
    // The caption's result replaces the handler's only when the caption handles the message.
    if (SCaptionEx::ProcessSwndMessage(msg, wParam, lParam, captionResult)) {
        result = captionResult;
        return true;
    }
    return false;
}

} // namespace SOUI
