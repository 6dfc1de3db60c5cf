/*
 * Gives the engine its UI access point: an atomic pointer to the installed implementation, with a
 * static quiet default as fallback. Also holds the xdg-open launcher that the default uses for
 * folders.
 */
#include "ui/engine_ui.h"

#include <atomic>

#include "path/path_text.h"
#include "sys/start_program.h"
#include "text/convert.h"

namespace {

class CDefaultEngineUi : public IEngineUi {
public:
    int ShowTip(const TipRequest&) override { return TIP_END_STACK; }
    HWND GetTopWindow() override { return nullptr; }
    std::wstring Translate(const std::wstring& source) override { return source; }
    bool OpenFolder(HWND, const std::wstring& folder) override { return LaunchFileManager(folder); }
};

CDefaultEngineUi g_defaultUi;
std::atomic<IEngineUi*> g_ui{nullptr};

} // namespace

IEngineUi& EngineUi()
{
    IEngineUi* ui = g_ui.load();
    // Returns a reference, so callers never test for null; the default object has static storage
    // and outlives every call.
    return ui != nullptr ? *ui : g_defaultUi;
}

void SetEngineUi(IEngineUi* ui) { g_ui.store(ui); }

bool LaunchFileManager(const std::wstring& folder)
{
    // An absolute path never begins with '-', so it cannot be read as an option.
    std::wstring absolute;
    if (!GetFullPath(folder.c_str(), absolute))
        return false;
    return StartProgram({"xdg-open", UnicodeToUtf8(absolute)});
}
