/*
 * Decides whether the running system appears in LISTED_OS_RELEASES by reading ID and VERSION_ID
 * from an os-release file. ReadOsRelease does the parsing, and IsOsVersionUnlisted compares the
 * result with each listed pair.
 */
#include "sys/os_release.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>

namespace {

// The ID and VERSION_ID of an os-release file (shell-quoted values); false
// when it cannot be read.
bool ReadOsRelease(const std::string& path, std::string& id, std::string& versionId)
{
    gchar* text = nullptr;
    if (!g_file_get_contents(path.c_str(), &text, nullptr, nullptr))
        return false;
    gchar** lines = g_strsplit(text, "\n", -1);
    g_free(text);
    for (gchar** line = lines; *line != nullptr; ++line) {
        const std::string entry = *line;
        const std::size_t equals = entry.find('=');
        // Blank lines, comment lines and lines without '=' are skipped.
        if (entry.empty() || entry[0] == '#' || equals == std::string::npos)
            continue;
        const std::string key = entry.substr(0, equals);
        if (key != "ID" && key != "VERSION_ID")
            continue;
        // Removes shell quoting, so VERSION_ID="12" gives 12; badly quoted text gives null and the
        // line is ignored.
        gchar* value = g_shell_unquote(entry.substr(equals + 1).c_str(), nullptr);
        if (value == nullptr)
            continue;
        (key == "ID" ? id : versionId) = value;
        g_free(value);
    }
    g_strfreev(lines);
    // Succeeds even when a key is missing; the empty string that remains then matches no listed
    // entry.
    return true;
}

} // namespace

bool IsOsVersionUnlisted(const std::string& osReleasePath)
{
    std::string id, versionId;
    if (!ReadOsRelease(osReleasePath, id, versionId))
        return true;
    return std::none_of(std::begin(LISTED_OS_RELEASES), std::end(LISTED_OS_RELEASES),
                        [&](const OsRelease& listed) { return id == listed.id && versionId == listed.versionId; });
}

bool IsOsVersionUnlisted()
{
    // Uses /etc/os-release when it exists, otherwise the fallback path.
    return IsOsVersionUnlisted(std::filesystem::exists(OS_RELEASE_PATH) ? OS_RELEASE_PATH : OS_RELEASE_FALLBACK_PATH);
}
