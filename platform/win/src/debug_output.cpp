/*
 * Routes debug text to an in-memory capture and also to stderr when an environment variable, read
 * once at first use, starts with '1'. A single mutex-guarded sink serves both. The narrow entry
 * converts its text from the ANSI page and then joins the wide path.
 */
#include "win/debug_output.h"

#include "win/codepage.h"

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
    // Narrow debugger text is in the ANSI code page.
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length) != length)
        return;
    OutputDebugStringW(wide.c_str());
}

namespace win {

void StartDebugCapture()
{
    DebugSink& sink = Sink();
    std::lock_guard guard(sink.lock);
    sink.capturing = true;
    // Starting a capture discards any text left from an earlier one.
    sink.captured.clear();
}

std::wstring StopDebugCapture()
{
    DebugSink& sink = Sink();
    std::lock_guard guard(sink.lock);
    sink.capturing = false;
    // Moves the text out instead of copying it; the next StartDebugCapture clears whatever
    // remains.
    return std::move(sink.captured);
}

std::wstring PeekDebugCapture()
{
    DebugSink& sink = Sink();
    std::lock_guard guard(sink.lock);
    return sink.captured;
}

} // namespace win
