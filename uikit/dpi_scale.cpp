/*
 * Implements the scale helpers declared with SDpiHandler. A raw percentage is clamped to a scale
 * step, a window's monitor scale comes from the backend, the kernel version is read, and design
 * lengths are rounded.
 */
#include "uikit/dpi_handler.h"

#include <cmath>
#include <tuple>

namespace SOUI {

int NormalizeScale(int rawPercent)
{
    if (rawPercent >= 300)
        return 300;
    if (rawPercent < 125)
        return 100;
    // Integer division floors to the step: 174 gives 150, while 175 stays 175.
    return rawPercent / 25 * 25;
}

int GetWindowDpiScale(HWND hwnd) { return Backend().GetMonitorScale(hwnd); }

int GetScreenDpiScale(HWND hwnd) { return Backend().GetMonitorScale(hwnd); }

bool GetNtdllVersion(std::uint32_t& major, std::uint32_t& minor, std::uint32_t& build, std::uint32_t& revision)
{
    VersionRecord version;
    if (!ReadKernelVersion(version))
        return false;
    version.CopyTo(major, minor, build, revision);
    return true;
}

bool IsVersionAtLeast(const VersionRecord& version, std::uint32_t major, std::uint32_t minor, std::uint32_t build)
{
    return std::tie(version.major, version.minor, version.build) >= std::tie(major, minor, build);
}

int ScaleLength(int length, int scale)
{
    // For example, length 13 at 125 gives 16.25 + 0.5, which floors to 16.
    return static_cast<int>(std::floor(static_cast<double>(scale) * length / 100.0 + 0.5));
}

} // namespace SOUI
