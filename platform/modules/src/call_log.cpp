/*
 * Builds each call's line and appends it under the lock. When the variable names a nonempty file,
 * it also appends the operation's UTF-8 name there, opening and closing the file on each call.
 * Text hands out a copy that is separate from the lines that later calls keep adding to.
 */
#include "call_log.h"

#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "win/utf8.h"

void CStandInCallLog::Add(const std::wstring& operation, const std::vector<std::wstring>& args)
{
    std::wstring line = operation + L"(";
    for (std::size_t i = 0; i < args.size(); ++i)
        line += (i == 0 ? L"" : L",") + args[i];
    line += L")\n";

    std::lock_guard guard(m_lock);
    m_lines += line;
    const char* file = m_fileVariable != nullptr ? std::getenv(m_fileVariable) : nullptr;
    if (file == nullptr || *file == '\0')
        return;
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\n", win::ToUtf8(operation).c_str());
        std::fclose(out);
    }
}

const wchar_t* CStandInCallLog::Text()
{
    std::lock_guard guard(m_lock);
    m_copy = m_lines;
    return m_copy.c_str();
}

void CStandInCallLog::Clear()
{
    std::lock_guard guard(m_lock);
    m_lines.clear();
}

std::wstring Arg(const wchar_t* text)
{
    if (text == nullptr)
        return L"null";
    // Quoting goes through UTF-8 because JsonCpp quotes narrow strings; the result is widened
    // back.
    return win::FromUtf8(Json::valueToQuotedString(win::ToUtf8(text).c_str()));
}

std::wstring Arg(int value) { return std::to_wstring(value); }

std::wstring Arg(bool value) { return value ? L"true" : L"false"; }

std::wstring Arg(HWND window)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"0x%jx", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(window)));
    return text;
}
