#pragma once
// Logging off, shutting down and the user's autostart value.
//
// A program does not end the user's session on Linux: the shutdown calls
// answer "not supported" and never act. The autostart value is kept in the
// registry's Run key like any other value.

#include <cstdint>
#include <string>

// 0: there is no shutdown privilege to enable (ERROR_NOT_SUPPORTED).
int EnableShutdownPrivilege();
// 0 for every mode; modes above 2 are refused as before.
int ShutdownSystem(std::uint32_t mode, bool force);
bool HasAutoRunValue(const std::wstring& name);
// Writes (enable) or deletes the value; true when that succeeded (deleting a
// value that is not there counts). False for an empty name.
bool SetAutoRunValue(bool enable, const std::wstring& name, const std::wstring& commandLine);
