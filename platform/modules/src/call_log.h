#pragma once
// What a replacement module was asked, one line per call ("Product.27()",
// "Export.3(\"/data/config.ini\")"), for tests to read back. Texts are quoted
// as JSON strings so that a line reads the same whatever the text holds.
//
// When the environment names a file, the name of each operation (without its
// arguments, which may carry secrets or user data) is appended to it as well,
// so that the order of calls survives the module's unload.

#include <mutex>
#include <string>
#include <vector>

#include "win/types.h"

class CStandInCallLog {
public:
    // `fileVariable`: the environment variable naming the file; null for none.
    explicit CStandInCallLog(const char* fileVariable) : m_fileVariable(fileVariable) {}

    // Records `operation` called with `args` (already formatted, see Arg).
    void Add(const std::wstring& operation, const std::vector<std::wstring>& args = {});
    // The calls so far, one line each ending in "\n"; valid until the next call.
    const wchar_t* Text();
    void Clear();

private:
    const char* m_fileVariable;
    std::mutex m_lock;
    std::wstring m_lines;
    std::wstring m_copy;
};

// One argument as the log writes it.
std::wstring Arg(const wchar_t* text); // JSON string, or null
std::wstring Arg(int value);
std::wstring Arg(bool value);
std::wstring Arg(HWND window); // the handle's value in hexadecimal

// Wide text from a module's caller, null as "".
inline std::wstring TextOrEmpty(const wchar_t* text) { return text != nullptr ? text : L""; }
