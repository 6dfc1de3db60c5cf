// Shortcuts are desktop entries (the XDG Desktop Entry format): a launcher
// file that file managers and menus start as the Windows shell starts a link.

#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "path/file_tests.h"
#include "sys/versions.h"
#include "text/convert.h"
#include "win/errors.h"

namespace {

constexpr char kGroup[] = "Desktop Entry";
constexpr char kSuffix[] = ".desktop";
// Characters that make an Exec argument need quotes.
constexpr char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";

// One argument of an Exec line: quoted when it holds a reserved character
// (inside the quotes ", `, $ and \ are escaped) and every % doubled, so that
// no part of it is read as a field code. GKeyFile then applies the string
// escapes on top.
std::string QuoteExecArgument(const std::string& argument)
{
    std::string text;
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
    if (quote)
        text += '"';
    for (const char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            text += '\\';
        text += c;
        if (c == '%')
            text += '%';
    }
    if (quote)
        text += '"';
    return text;
}

// The arguments split as a shell would (no expansion); false when they
// cannot be split (an open quote, say).
bool SplitArguments(const std::string& arguments, std::vector<std::string>& out)
{
    out.clear();
    if (arguments.find_first_not_of(" \t\n") == std::string::npos)
        return true;
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(arguments.c_str(), nullptr, &argv, nullptr))
        return false;
    for (gchar** a = argv; *a != nullptr; ++a)
        out.emplace_back(*a);
    g_strfreev(argv);
    return true;
}

std::string EntryName(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > sizeof kSuffix - 1 && name.ends_with(kSuffix))
        name.resize(name.size() - (sizeof kSuffix - 1));
    return name;
}

} // namespace

bool CreateShortcut(const std::wstring& shortcut, const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& iconPath, int)
{
    const std::wstring folder = GetParentDir(shortcut);
    if (shortcut.empty() || target.empty() || folder.empty())
        return false;
    if (!FileOrFolderExists(folder))
        CreateDirectories(folder);
    if (!FileOrFolderExists(folder))
        return false;
    std::vector<std::string> argv;
    if (!SplitArguments(UnicodeToUtf8(arguments), argv)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string exec = QuoteExecArgument(UnicodeToUtf8(target));
    for (const std::string& argument : argv)
        exec += ' ' + QuoteExecArgument(argument);

    const std::string path = UnicodeToUtf8(shortcut);
    std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> entry(g_key_file_new(), g_key_file_free);
    g_key_file_set_string(entry.get(), kGroup, "Type", "Application");
    g_key_file_set_string(entry.get(), kGroup, "Name", EntryName(path).c_str());
    if (!description.empty())
        g_key_file_set_string(entry.get(), kGroup, "Comment", UnicodeToUtf8(description).c_str());
    g_key_file_set_string(entry.get(), kGroup, "Exec", exec.c_str());
    g_key_file_set_string(entry.get(), kGroup, "Path", UnicodeToUtf8(folder).c_str());
    if (!iconPath.empty())
        g_key_file_set_string(entry.get(), kGroup, "Icon", UnicodeToUtf8(iconPath).c_str());
    g_key_file_set_boolean(entry.get(), kGroup, "Terminal", FALSE);

    gsize size = 0;
    gchar* data = g_key_file_to_data(entry.get(), &size, nullptr);
    // Written whole or not at all; launchers must be executable to be trusted.
    const bool written = g_file_set_contents_full(path.c_str(), data, static_cast<gssize>(size),
                                                  G_FILE_SET_CONTENTS_CONSISTENT, 0755, nullptr);
    g_free(data);
    if (!written)
        SetLastError(ERROR_ACCESS_DENIED);
    return written;
}
