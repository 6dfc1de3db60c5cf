#pragma once
// SCtrlPart ("part"): a container whose content comes from a layout resource
// of its own ("src") and whose behaviour lives in a part handler. The window
// bases relay commands, timers, copy-data and user messages to their parts;
// a part hands them to its handler, and reports a message handled only when
// the handler marked it so (or its caption handling took it).
//
// ISCtrlPartHandler: the code behind a part. The part does not own its
// handler; a handler going away unbinds itself from its part, so a part never
// calls into a deleted handler.

#include "soui/host_wnd.h"
#include "uikit/caption_ex.h"
#include "win/copydata.h"

namespace SOUI {

class SCtrlPart;

class ISCtrlPartHandler {
public:
    ISCtrlPartHandler(SHostWnd* host, SCtrlPart* part);
    // Unbinds from the part when the part still points here.
    virtual ~ISCtrlPartHandler();
    ISCtrlPartHandler(const ISCtrlPartHandler&) = delete;
    ISCtrlPartHandler& operator=(const ISCtrlPartHandler&) = delete;

    virtual void OnPartInit() = 0;
    // WM_COMMAND: notifyCode is the high word of wParam, id the low word.
    virtual void OnPartCommand(UINT notifyCode, UINT id, HWND control) = 0;
    // Messages from WM_USER up.
    virtual LRESULT OnPartMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void OnPartCopyData(HWND sender, COPYDATASTRUCT* data) = 0;
    virtual void OnPartTimer(UINT_PTR id);

    // A descendant of the part by name, at any depth; null when the part is gone.
    SWindow* FindChildByName(const std::wstring& name) const;
    SHostWnd* GetHost() const { return m_host; }
    // Null once the part is gone.
    SCtrlPart* GetPart() const;

protected:
    // Marks the message being handed over as taken (or not) by this handler.
    void SetMsgHandled(bool handled);

private:
    SHostWnd* m_host;
    SCtrlPart* m_part;
    SWND m_partSwnd;
};

class SCtrlPart : public SCaptionEx {
    SOUI_CLASS_NAME(SCaptionEx, L"part")
public:
    using BaseClass = SCaptionEx;

    // Binds the handler and runs its OnPartInit before returning.
    void SetHandler(ISCtrlPartHandler* handler);
    ISCtrlPartHandler* GetHandler() const { return m_handler; }

    // Replaces the part's children by the layout `name` ("TYPE:name", type
    // "LAYOUT" when there is no colon; the layout's root holds the controls).
    // 0 for an empty name (nothing changes), else E_NOTIMPL whether or not the
    // layout loaded.
    HRESULT LoadSrc(const std::wstring& name);
    const std::wstring& GetSrc() const { return m_src; }

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    // The handled flag of the message the handler is being given.
    void SetMsgHandled(bool handled) { m_msgHandled = handled; }
    bool IsMsgHandled() const { return m_msgHandled; }

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    friend class ISCtrlPartHandler;
    // Hands the message to the handler; false when it is not one for it.
    bool CallHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    std::wstring m_src;
    ISCtrlPartHandler* m_handler = nullptr;
    bool m_msgHandled = false;
};

} // namespace SOUI
