/*
 * Shows files and folders in the desktop file manager. ShowFileInFolder works on a detached
 * thread: FileUriOf turns the path into a file URI, and AskFileManagerToShow sends it as a
 * one-element array in a ShowItems call on the session bus. Only when no reply comes is the folder
 * handed to LaunchFileManager. OpenFolderInShell checks that the folder exists and otherwise shows
 * a translated tip.
 */
#include "ui/file_manager.h"

#include <gio/gio.h>

#include <filesystem>
#include <thread>

#include "output/path_parts.h"
#include "path/file_tests.h"
#include "sys/own_bus.h"
#include "text/convert.h"
#include "ui/engine_ui.h"
#include "ui/tr_text.h"

namespace {

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
// Long enough for the bus to start a file manager that is not running yet.
constexpr int kShowItemsTimeoutMs = 25000;

} // namespace

std::string FileUriOf(const std::wstring& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(UnicodeToUtf8(path), error);
    // An empty path gives an empty text, whatever absolute made of it.
    if (error || path.empty())
        return {};
    gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
    if (uri == nullptr)
        return {};
    std::string text;
    for (const char* c = uri; *c != 0; ++c) {
        // Encodes three more characters as %XX from their byte: a single quote, 0x27, has high
        // nibble 2 and low nibble 7, so it becomes "%27".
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
    // The URI was allocated by GLib, so it is freed with g_free once copied.
    g_free(uri);
    return text;
}

bool AskFileManagerToShow(const std::wstring& path)
{
    const std::string uri = FileUriOf(path);
    if (uri.empty())
        return false;
    const gchar* uris[] = {uri.c_str(), nullptr};
    GVariant* reply =
        CallOwnBus({G_BUS_TYPE_SESSION, kFileManagerName, kFileManagerPath, kFileManagerName, "ShowItems",
                    g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs},
                   nullptr);
    const bool shown = reply != nullptr;
    if (reply != nullptr)
        g_variant_unref(reply);
    return shown;
}

std::future<bool> ShowFileInFolder(HWND /*owner*/, const std::wstring& path)
{
    std::promise<bool> outcome;
    std::future<bool> result = outcome.get_future();
    // The path is copied into the lambda because the caller's string may be gone before the
    // detached thread runs; mutable lets the moved-in promise be set.
    std::thread([path, outcome = std::move(outcome)]() mutable {
        const bool shown = AskFileManagerToShow(path);
        if (!shown)
            LaunchFileManager(GetFolderOfPath(path));
        // The future tells whether the file manager answered, not whether the fallback started.
        outcome.set_value(shown);
    }).detach();
    return result;
}

void OpenFolderInShell(HWND owner, const std::wstring& folder)
{
    if (IsDirectory(folder)) {
        EngineUi().OpenFolder(owner, folder);
        return;
    }
    TipRequest tip;
    tip.owner = owner;
    tip.title = TrText(L"提示");
    tip.ok = TrText(L"确认");
    tip.cancel = TrText(L"取消");
    tip.lines = {TrText(L"该输出目录不存在！"), folder};
    EngineUi().ShowTip(tip);
}
