/*
 * Writes one timestamped trace line to the debugger output unless disabled; its line ending goes
 * out as a second OutputDebugStringW call.
 */
#include "http/debug_str.h"

#include "text/format.h"
#include "time/time_random.h"
#include "win/debug_output.h"

void CDebugStr::writeLine(std::uint32_t type, const std::wstring& text) const
{
    if (!m_enabled)
        return;
    std::wstring line = FormatLocalTime(L"%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d");
    line += L' ';
    line += FormatWString(L"Type:%d,%s", static_cast<int>(type), text.c_str());
    OutputDebugStringW(line.c_str());
    OutputDebugStringW(L"\r\n");
}
