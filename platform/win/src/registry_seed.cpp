/*
 * Builds the entries every registry starts with and names the file that keeps HKEY_CURRENT_USER.
 * HKLM's CurrentVersion key gets ProductName and EditionID from os-release and CurrentBuild from
 * the kernel release, and HKCU gets an empty Run key.
 */
#include "registry_seed.h"

#include <sys/utsname.h>

#include <cstdio>
#include <fstream>

#include "win/file.h"
#include "win/special_folders.h"
#include "win/utf8.h"

namespace win::detail {

namespace {

// KEY=value lines of os-release, quotes removed.
std::string OsRelease(const std::string& wanted)
{
    // Only the first file that opens is searched. If it lacks the key, the result is empty and the
    // next file is not tried.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        if (!in)
            continue;
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind(wanted + "=", 0) != 0)
                continue;
            std::string value = line.substr(wanted.size() + 1);
            // Matching quotes around the value are removed, so NAME="Some OS" gives Some OS.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return value;
        }
        return {};
    }
    return {};
}

std::wstring KernelBuild()
{
    utsname name{};
    unsigned major = 0;
    unsigned minor = 0;
    // For example, a release of "6.8.0-x" gives 6 * 1000 + 8 = 6008, and "6" alone gives 6000. A
    // failed uname or no leading number gives "0".
    if (::uname(&name) != 0 || std::sscanf(name.release, "%u.%u", &major, &minor) < 1)
        return L"0";
    return std::to_wstring(major * 1000 + minor);
}

} // namespace

std::vector<SeedValue> RegistrySeed()
{
    const std::wstring version = L"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    std::string product = OsRelease("PRETTY_NAME");
    // Falls back from PRETTY_NAME to NAME, and then to "Linux".
    if (product.empty())
        product = OsRelease("NAME");
    if (product.empty())
        product = "Linux";
    return {
        {version, L"ProductName", FromUtf8(product)},
        {version, L"EditionID", FromUtf8(OsRelease("ID"))},
        {version, L"CurrentBuild", KernelBuild()},
        {L"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", L"", L""},
    };
}

std::string RegistryFile()
{
    const std::string folder = ToUtf8(win::ProgramDataFolder());
    if (!FolderIdentity(folder))
        return {};
    return folder + "/registry.dat";
}

} // namespace win::detail
