#include "win/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct DebugSink {
    std::mutex lock;
    bool capturing = false;
    std::wstring captured;
    bool toStderr = [] {
        const char* v = std::getenv("BVHEIC_DEBUG_OUTPUT");
        return v != nullptr && v[0] == '1';
    }();
};

DebugSink& Sink()
{
    static DebugSink sink;
    return sink;
}

} // namespace

void OutputDebugStringW(LPCWSTR text)
{
    if (text == nullptr)
        return;
    DebugSink& sink = Sink();
    std::lock_guard guard(sink.lock);
    if (sink.capturing)
        sink.captured += text;
    if (sink.toStderr)
        std::fprintf(stderr, "%ls", text);
}

void OutputDebugStringA(LPCSTR text)
{
    if (text == nullptr)
        return;
    // Narrow debugger text is UTF-8 here; widen it byte-safely through mbstowcs
    // would depend on the locale, so decode it by hand.
    std::wstring wide;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        unsigned c = *p;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && c < 0xC0) {
            wide += L'\uFFFD';
            ++p;
            continue;
        }
        unsigned cp = extra == 0 ? c : (c & (0x3F >> extra));
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
        }
        wide += ok ? static_cast<wchar_t>(cp) : L'\uFFFD';
    }
    OutputDebugStringW(wide.c_str());
}

namespace win {

void StartDebugCapture()
{
    DebugSink& sink = Sink();
    std::lock_guard guard(sink.lock);
    sink.capturing = true;
    sink.captured.clear();
}

std::wstring StopDebugCapture()
{
    DebugSink& sink = Sink();
    std::lock_guard guard(sink.lock);
    sink.capturing = false;
    return std::move(sink.captured);
}

std::wstring PeekDebugCapture()
{
    DebugSink& sink = Sink();
    std::lock_guard guard(sink.lock);
    return sink.captured;
}

} // namespace win
