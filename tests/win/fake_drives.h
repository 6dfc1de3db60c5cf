#pragma once
// Puts a drive table of the test's own in place of the mount table.

#include "win/drives.h"

namespace wintest {

struct FakeDrives {
    explicit FakeDrives(std::vector<win::DriveInfo> drives) { win::SetDriveTable(std::move(drives)); }
    ~FakeDrives() { win::SetDriveTable(std::nullopt); }
    FakeDrives(const FakeDrives&) = delete;
    FakeDrives& operator=(const FakeDrives&) = delete;
};

} // namespace wintest
