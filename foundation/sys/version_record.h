#pragma once
// A version: major, minor, build, revision; all 0 when nothing is known.

#include <cstdint>
#include <string>

struct VersionRecord {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::uint32_t revision = 0;

    bool IsKnown() const { return major != 0 || minor != 0 || build != 0 || revision != 0; }
    // The four numbers into separate outputs, as the version calls give them.
    void CopyTo(std::uint32_t& outMajor, std::uint32_t& outMinor, std::uint32_t& outBuild,
                std::uint32_t& outRevision) const
    {
        outMajor = major;
        outMinor = minor;
        outBuild = build;
        outRevision = revision;
    }
    bool operator==(const VersionRecord&) const = default;
};

// A kernel release ("6.1.0-18-amd64") as up to four numbers: the runs of
// digits in order (6, 1, 0, 18). False when it does not start with a number.
bool ParseKernelRelease(const std::string& release, VersionRecord& out);
// The running kernel's release (uname); false when it cannot be read.
bool ReadKernelVersion(VersionRecord& out);
