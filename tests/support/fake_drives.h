#pragma once
// Puts a drive table, or a mount table, of the test's own in place of the
// system's mounts.

#include <string>

#include "win/drives.h"

namespace wintest {

struct FakeDrives {
    explicit FakeDrives(std::vector<win::DriveInfo> drives) { win::SetDriveTable(std::move(drives)); }
    ~FakeDrives() { win::SetDriveTable(std::nullopt); }
    FakeDrives(const FakeDrives&) = delete;
    FakeDrives& operator=(const FakeDrives&) = delete;
};

// Reads the mounts from a file of the test's own (in the format of
// /proc/self/mounts) while it lives.
struct FakeMountTable {
    explicit FakeMountTable(const std::string& file) { win::SetMountTableFile(file); }
    ~FakeMountTable() { win::SetMountTableFile(std::nullopt); }
    FakeMountTable(const FakeMountTable&) = delete;
    FakeMountTable& operator=(const FakeMountTable&) = delete;
};

} // namespace wintest
