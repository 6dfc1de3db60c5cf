#pragma once
// Folders and files shown in the desktop's file manager. A folder opens, or
// the user is told that it is missing. A file shows with its folder open and
// the file selected (the freedesktop FileManager1 interface on the session
// bus), or, where no file manager answers that, the folder just opens
// (xdg-open). No shell is involved anywhere: the address travels as a D-Bus
// string and the folder as one argument of xdg-open.

#include <future>
#include <string>

#include "win/types.h"

// The file's address as the file manager takes it ("file:///a/b%20c.heic"),
// every character that could end a quoted text (' " \) percent-encoded too;
// empty when the path cannot be made absolute.
std::string FileUriOf(const std::wstring& path);

// Asks the file manager on the session bus to show the file selected; true
// when one took the request. Waits for the answer (the bus may first start
// the file manager), so it is not for the UI thread.
bool AskFileManagerToShow(const std::wstring& path);

// Opens the file's folder in the file manager with the file selected, else
// opens the folder. Returns at once: the request runs on a thread of its own,
// whose outcome the future holds (true: the file manager showed the file;
// false: the folder was handed to xdg-open instead).
std::future<bool> ShowFileInFolder(HWND owner, const std::wstring& path);

// Opens the folder in the file manager, or tells the user that it does not exist.
void OpenFolderInShell(HWND owner, const std::wstring& folder);
