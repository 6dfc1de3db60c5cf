#pragma once
// Folders of the running program and of the system. Folder paths end in one
// separator.

#include <string>

// The program file (the target of /proc/self/exe).
bool GetModuleFilePath(std::wstring& out);
// The folder of the program file.
bool GetModuleDir(std::wstring& out);
bool GetCurrentDir(std::wstring& out);
// The folder of the system's shared libraries (/usr/lib/).
bool GetSystemDir(std::wstring& out);
// $TMPDIR when it names a folder, else /tmp; empty when that is no folder.
std::wstring GetTempDir();
// The user's local application-data folder ($XDG_DATA_HOME); empty when unknown.
std::wstring GetLocalAppDataDir();
