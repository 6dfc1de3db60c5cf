#pragma once
// "Open file location" of a list row: the engine's ShowFileInFolder (the
// file manager opens the file's folder with the file selected), which tests
// may replace by a recorder.

#include <functional>
#include <string>

#include "ui/file_manager.h"
#include "win/types.h"

using ShowInFolderHandler = std::function<void(HWND owner, const std::wstring& path)>;

// Starts showing the file; returns at once (the file manager runs on its own).
void ShowInFolder(HWND owner, const std::wstring& path);
// Replaces what ShowInFolder does (tests record the request); empty restores it.
void SetShowInFolderHandler(ShowInFolderHandler handler);
