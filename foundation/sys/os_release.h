#pragma once
// Whether the running system is one this program is made for.

#include <string>

// The systems this program is made for, as os-release names them (ID and
// VERSION_ID): the Debian releases whose packages it builds and runs with.
struct OsRelease {
    const char* id;
    const char* versionId;
};
inline constexpr OsRelease LISTED_OS_RELEASES[] = {{"debian", "12"}, {"debian", "13"}};
inline constexpr const char* OS_RELEASE_PATH = "/etc/os-release";
inline constexpr const char* OS_RELEASE_FALLBACK_PATH = "/usr/lib/os-release";

// False when the running system (from os-release: OS_RELEASE_PATH, else the
// fallback) is one of LISTED_OS_RELEASES; true for every other system and
// when the file cannot be read. The second form reads the file given.
bool IsOsVersionUnlisted();
bool IsOsVersionUnlisted(const std::string& osReleasePath);
