#pragma once
// The engine's questions and tips shown for real: the tip dialog over the
// owner the engine names, owners from the modal stack, texts through the
// application's translator and folders opened by the desktop. UI thread only.

#include "ui/engine_ui.h"

namespace SOUI {

class CKitEngineUi : public IEngineUi {
public:
    int ShowTip(const TipRequest& tip) override;
    // Null for the desktop, as the engine expects.
    HWND GetTopWindow() override;
    std::wstring Translate(const std::wstring& source) override;
    bool OpenFolder(HWND owner, const std::wstring& folder) override;
};

} // namespace SOUI
