#pragma once
// Where the web views keep their cookies and local storage: two files in a
// folder of the user's own data folder ($XDG_DATA_HOME/BVHEICConverter/),
// readable by the user alone.

#include <string>

// Empty when the user's data folder is unknown.
std::wstring WkeStorageDir();
std::wstring WkeCookieJarPath();
std::wstring WkeLocalStoragePath();
// Makes the folder (mode 0700) and the two files (mode 0600, empty) when
// they are missing; existing files keep their content. False when the
// folder cannot be made.
bool PrepareWkeStorage();
