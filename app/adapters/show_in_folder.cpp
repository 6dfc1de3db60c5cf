#include "adapters/show_in_folder.h"

#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "helpers/path_parts.h"
#include "text/convert.h"
#include "ui/engine_ui.h"

extern char** environ;

namespace {

ShowInFolderHandler& Handler()
{
    static ShowInFolderHandler handler;
    return handler;
}

// Runs `args` and waits for it; true when it ran and succeeded.
bool RunAndWait(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ShowWithFileManager(HWND owner, const std::wstring& path)
{
    const std::string uri = FileUriOf(path);
    const std::wstring folder = GetFolderOfPath(path);
    // The D-Bus call may start the file manager first: wait for it away from
    // the UI thread, and open the folder only when nobody took the request.
    std::thread([owner, uri, folder] {
        // The address is percent-encoded, so no quote or bracket of the file
        // name can end the string inside this array literal.
        const bool shown =
            !uri.empty() && RunAndWait({"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1",
                                        "--object-path", "/org/freedesktop/FileManager1", "--method",
                                        "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", ""});
        if (!shown)
            LaunchFileManager(folder);
        (void)owner;
    }).detach();
}

} // namespace

std::string FileUriOf(const std::wstring& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(UnicodeToUtf8(path), error);
    if (error)
        return {};
    gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
    if (uri == nullptr)
        return {};
    std::string text;
    // Quotes and backslashes are legal in an address but would end or escape
    // the D-Bus argument's string literal: they are encoded too.
    for (const char* c = uri; *c != 0; ++c) {
        if (*c == '\'' || *c == '"' || *c == '\\') {
            static const char hex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(*c);
            text += '%';
            text += hex[byte >> 4];
            text += hex[byte & 15];
        } else {
            text += *c;
        }
    }
    g_free(uri);
    return text;
}

void ShowInFolder(HWND owner, const std::wstring& path)
{
    if (Handler())
        Handler()(owner, path);
    else
        ShowWithFileManager(owner, path);
}

void SetShowInFolderHandler(ShowInFolderHandler handler) { Handler() = std::move(handler); }
