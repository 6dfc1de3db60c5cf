#pragma once
// What the engine needs of the toolkit and the desktop: the tip and question
// dialog, the top window of the modal stack, the translator and the file
// manager. The application installs the real implementation; until then (and
// in headless runs) a quiet default answers: tips end with 100 ("closed by
// the modal stack", which never counts as yes), texts stay untranslated, the
// top window is the desktop (null), and folders open with xdg-open.

#include <string>
#include <vector>

#include "base/tip_end.h"
#include "win/types.h"

// One run of the tip dialog: the texts as shown (already translated; paths
// are never translated). An empty button text hides that button.
struct TipRequest {
    HWND owner = nullptr;
    std::wstring title;
    std::vector<std::wstring> lines;
    std::wstring ok;
    std::wstring cancel;
};

class IEngineUi {
public:
    virtual ~IEngineUi() = default;
    // Runs the tip dialog modally over the owner; returns its end code.
    virtual int ShowTip(const TipRequest& tip) = 0;
    // The topmost visible, non-minimised window of the modal stack, or the
    // desktop (null) when there is none.
    virtual HWND GetTopWindow() = 0;
    // The translation of a source text in the context "text".
    virtual std::wstring Translate(const std::wstring& source) = 0;
    // Opens an existing folder (absolute path) in the file manager.
    virtual bool OpenFolder(HWND owner, const std::wstring& folder) = 0;
};

// The installed implementation, or the default one.
IEngineUi& EngineUi();
// Installs an implementation (null restores the default); the caller keeps it
// alive while it is installed. Set it before any worker runs.
void SetEngineUi(IEngineUi* ui);

// Starts the desktop's file manager on a folder without a shell: xdg-open
// with an argument vector and an absolute path. False when it cannot start.
bool LaunchFileManager(const std::wstring& folder);
