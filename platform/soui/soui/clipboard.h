#pragma once
// Clipboard text for controls. The desktop backend installs its own; until
// then an in-process clipboard serves (and serves tests).

#include <string>

namespace SOUI {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual std::wstring GetText() = 0;
    virtual void SetText(const std::wstring& text) = 0;
};

// The clipboard in use.
IClipboard& Clipboard();
// Installs a clipboard (null: back to the in-process one); the caller keeps it alive.
void SetClipboard(IClipboard* clipboard);

} // namespace SOUI
