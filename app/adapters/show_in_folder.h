#pragma once
// "Open file location": the desktop's file manager opens the file's folder
// with the file selected (the freedesktop FileManager1 interface over D-Bus),
// or, where no file manager answers that, just opens the folder. No shell is
// involved: programs get their arguments as a vector.

#include <functional>
#include <string>

#include "win/types.h"

using ShowInFolderHandler = std::function<void(HWND owner, const std::wstring& path)>;

// Starts showing the file; returns at once (the file manager runs on its own).
void ShowInFolder(HWND owner, const std::wstring& path);
// Replaces what ShowInFolder does (tests record the request); empty restores it.
void SetShowInFolderHandler(ShowInFolderHandler handler);
// The file's address as the file manager takes it ("file:///a/b%20c.heic").
std::string FileUriOf(const std::wstring& path);
