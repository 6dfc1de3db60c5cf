/*
 * Loads the fake engine built as "node.dll" beside the test program, binds every hook named in
 * FAKE_WKE_HOOKS to a member pointer and forwards each method to its hook. If the library or any
 * hook is missing, m_module stays null and every method answers a neutral value (0, null, -1,
 * false or nothing) without calling through. The engine is reset when loaded and again when the
 * object goes, so each FakeWke starts and leaves an empty engine. Calls and CallsOf fetch the
 * engine's call log as text and split it into lines.
 */
#include "fake_wke.h"

#include <sstream>

FakeWke::FakeWke()
{
    m_module = LoadLibraryW(L"node.dll");
    if (m_module == nullptr)
        return;
// Expanded once per hook; the first missing export frees the library and returns before the reset,
// so Loaded() is false.
#define FAKE_WKE_BIND(result, name, params)                                                                            \
    m_##name = reinterpret_cast<decltype(m_##name)>(GetProcAddress(m_module, #name));                                  \
    if (m_##name == nullptr) {                                                                                         \
        FreeLibrary(m_module);                                                                                         \
        m_module = nullptr;                                                                                            \
        return;                                                                                                        \
    }
    FAKE_WKE_HOOKS(FAKE_WKE_BIND)
#undef FAKE_WKE_BIND
    m_FakeWkeReset();
}

FakeWke::~FakeWke()
{
    if (m_module != nullptr) {
        m_FakeWkeReset();
        FreeLibrary(m_module);
    }
}

int FakeWke::ViewCount() const { return m_module != nullptr ? m_FakeWkeViewCount() : 0; }

wkeWebView FakeWke::View(int index) const { return m_module != nullptr ? m_FakeWkeView(index) : nullptr; }

// With no views the index is -1, which the engine answers with null.
wkeWebView FakeWke::LastView() const { return View(ViewCount() - 1); }

int FakeWke::ViewId(wkeWebView view) const { return m_module != nullptr ? m_FakeWkeViewId(view) : 0; }

void FakeWke::FinishLoad(wkeWebView view, bool success) const
{
    if (m_module != nullptr)
        m_FakeWkeFinishLoad(view, success);
}

void FakeWke::FailLoad(wkeWebView view) const
{
    if (m_module != nullptr)
        m_FakeWkeFailLoad(view);
}

long long FakeWke::Fire(wkeWebView view, const std::string& kind) const
{
    return m_module != nullptr ? m_FakeWkeFire(view, kind.c_str()) : -1;
}

int FakeWke::Navigate(wkeWebView view, const std::wstring& url, bool userClicked) const
{
    return m_module != nullptr ? m_FakeWkeNavigate(view, url.c_str(), userClicked) : -1;
}

void FakeWke::SetContentSize(wkeWebView view, int width, int height) const
{
    if (m_module != nullptr)
        m_FakeWkeSetContentSize(view, width, height);
}

void FakeWke::SetPixelColor(wkeWebView view, unsigned int premultipliedArgb) const
{
    if (m_module != nullptr)
        m_FakeWkeSetPixelColor(view, premultipliedArgb);
}

void FakeWke::SetCursor(wkeWebView view, int kind) const
{
    if (m_module != nullptr)
        m_FakeWkeSetCursor(view, kind);
}

void FakeWke::SetCaret(wkeWebView view, int x, int y, int width, int height) const
{
    if (m_module != nullptr)
        m_FakeWkeSetCaret(view, x, y, width, height);
}

void FakeWke::SetEventsHandled(wkeWebView view, bool handled) const
{
    if (m_module != nullptr)
        m_FakeWkeSetEventsHandled(view, handled);
}

void FakeWke::SetCreateFails(bool fails) const
{
    if (m_module != nullptr)
        m_FakeWkeSetCreateFails(fails);
}

bool FakeWke::Call(wkeWebView view, const std::string& name, const std::vector<std::wstring>& args) const
{
    if (m_module == nullptr)
        return false;
    // The pointers point into `args`, which lives until the hook returns.
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& arg : args)
        pointers.push_back(arg.c_str());
    return m_FakeWkeCall(view, name.c_str(), static_cast<int>(pointers.size()), pointers.data()) != 0;
}

bool FakeWke::IsBound(const std::string& name) const { return m_module != nullptr && m_FakeWkeIsBound(name.c_str()); }

std::vector<std::string> FakeWke::Calls() const
{
    std::vector<std::string> lines;
    if (m_module == nullptr)
        return lines;
    // A first call with no buffer only measures the log; one byte more holds the terminating zero
    // the engine writes. Example: a 10-byte log gives an 11-byte buffer.
    std::string text(m_FakeWkeCallLog(nullptr, 0) + 1, '\0');
    m_FakeWkeCallLog(text.data(), static_cast<unsigned long>(text.size()));
    // Reading through c_str() stops at that terminating zero, so it never appears in the last
    // line.
    std::istringstream in(text.c_str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> FakeWke::CallsOf(const std::string& function) const
{
    std::vector<std::string> lines;
    // The prefix includes the space, so only whole function names match: "wkeResize #1 300 200"
    // yields "#1 300 200".
    const std::string prefix = function + " ";
    for (const std::string& line : Calls())
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

void FakeWke::ClearCalls() const
{
    if (m_module != nullptr)
        m_FakeWkeClearCallLog();
}
