/*
 * A process-wide clipboard hook: Clipboard() returns the installed IClipboard, which by default is
 * one in-memory text, and SetClipboard(nullptr) brings that default back.
 */
#include "soui/clipboard.h"

namespace SOUI {

namespace {

class SMemoryClipboard : public IClipboard {
public:
    std::wstring GetText() override { return m_text; }
    void SetText(const std::wstring& text) override { m_text = text; }

private:
    std::wstring m_text;
};

SMemoryClipboard g_memoryClipboard;
IClipboard* g_clipboard = &g_memoryClipboard;

} // namespace

IClipboard& Clipboard() { return *g_clipboard; }

void SetClipboard(IClipboard* clipboard) { g_clipboard = clipboard != nullptr ? clipboard : &g_memoryClipboard; }

} // namespace SOUI
