/*
 * Holds the process-wide desktop services object: DesktopServices returns the installed one, or
 * else a fallback that opens no dialogs, opens nothing, and keeps clipboard text in memory only.
 * ParseUriList turns text/uri-list data into local file paths using GLib.
 */
#include "soui/desktop_services.h"

#include <glib.h>

namespace SOUI {

namespace {

class SNoDesktopServices : public IDesktopServices {
public:
    std::optional<std::vector<std::wstring>> ChooseFiles(HWND, const std::wstring&, const std::vector<FileFilter>&,
                                                         bool) override
    {
        return std::nullopt;
    }
    std::optional<std::vector<std::wstring>> ChooseFolders(HWND, const std::wstring&, const std::wstring&,
                                                           bool) override
    {
        return std::nullopt;
    }
    bool SetClipboardText(const std::wstring& text) override
    {
        m_clipboard = text;
        return true;
    }
    // The fallback returns nullopt until some text has been set.
    std::optional<std::wstring> GetClipboardText() override { return m_clipboard; }
    bool OpenInDesktop(const std::wstring&) override { return false; }

private:
    std::optional<std::wstring> m_clipboard;
};

IDesktopServices* g_services = nullptr;

} // namespace

IDesktopServices& DesktopServices()
{
    static SNoDesktopServices none;
    // Callers always get a usable object, even before SetDesktopServices is called.
    return g_services != nullptr ? *g_services : none;
}

// Passing nullptr brings back the in-memory fallback.
void SetDesktopServices(IDesktopServices* services) { g_services = services; }

std::vector<std::wstring> ParseUriList(const std::string& uriList)
{
    std::vector<std::wstring> paths;
    gchar** uris = g_uri_list_extract_uris(uriList.c_str());
    for (gchar** u = uris; u != nullptr && *u != nullptr; ++u) {
        gchar* host = nullptr;
        gchar* path = g_filename_from_uri(*u, &host, nullptr);
        // A file on another machine is not a local path.
        const bool local = host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0;
        if (path != nullptr && local)
            paths.push_back(S_U82W(path));
        // Both strings come from GLib and are freed on every path.
        g_free(path);
        g_free(host);
    }
    g_strfreev(uris);
    return paths;
}

} // namespace SOUI
