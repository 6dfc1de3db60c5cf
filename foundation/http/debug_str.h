#pragma once
// One line of libcurl's trace on the debugger output: the local time
// "YYYYMMDD hh-mm-ss.mmm", a blank and "Type:<info type>,<text>", then a
// separate "\r\n".

#include <cstdint>
#include <string>

class CDebugStr {
public:
    CDebugStr() = default;
    explicit CDebugStr(bool enabled) : m_enabled(enabled ? 1 : 0) {}
    virtual ~CDebugStr() = default;

    bool enabled() const { return m_enabled != 0; }
    void enable() { m_enabled = 1; }

    // Writes nothing while disabled.
    void writeLine(std::uint32_t type, const std::wstring& text) const;

private:
    std::uint8_t m_enabled = 1;
};
