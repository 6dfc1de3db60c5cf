#include "soui_gtk/gtk_desktop_services.h"

#include <gtk/gtk.h>

#include "soui/msg_loop.h"
#include "soui_gtk/gtk_backend.h"

namespace SOUI {

namespace {

std::vector<std::wstring> TakeFilenames(GtkFileChooser* chooser)
{
    std::vector<std::wstring> paths;
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* f = files; f != nullptr; f = f->next) {
        paths.push_back(S_U82W(static_cast<const char*>(f->data)));
        g_free(f->data);
    }
    g_slist_free(files);
    return paths;
}

// Runs a chooser; nullopt when the user cancelled or closed it. The choice is
// taken when the user answers: a folder still loading in the background may
// change the selection before the loop has returned.
//
// The chooser is modal and runs in a loop of the kit's own, as the kit's
// dialogs do. GTK's loop (gtk_dialog_run) would leave the kit's message queue
// unserved while it runs: GLib counts a queue with messages waiting as ready
// at the default priority, so it would serve that queue over and over and
// never get to GTK's layout and painting, and the chooser would stay blank.
std::optional<std::vector<std::wstring>> RunChooser(GtkWidget* dialog)
{
    struct Run {
        std::optional<std::vector<std::wstring>> result;
        SMessageLoop loop;
        bool ended = false;
        void End()
        {
            ended = true;
            if (loop.IsRunning())
                loop.Quit();
        }
    } run;
    const auto onResponse = +[](GtkDialog* d, gint answer, gpointer data) {
        auto* r = static_cast<Run*>(data);
        if (r->ended)
            return;
        if (answer == GTK_RESPONSE_ACCEPT)
            r->result = TakeFilenames(GTK_FILE_CHOOSER(d));
        r->End();
    };
    // Hidden by someone else: nothing was chosen.
    const auto onUnmap = +[](GtkWidget*, gpointer data) {
        auto* r = static_cast<Run*>(data);
        if (!r->ended)
            r->End();
    };
    g_signal_connect(dialog, "response", G_CALLBACK(onResponse), &run);
    g_signal_connect(dialog, "unmap", G_CALLBACK(onUnmap), &run);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Shown first: only a window on screen is given the keyboard, which
    // without a window manager nobody else would do.
    gtk_widget_show(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    if (!run.ended)
        run.loop.Run();
    g_signal_handlers_disconnect_matched(dialog, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &run);
    gtk_widget_destroy(dialog);
    return run.result;
}

GtkWindow* ParentOf(const SGtkBackend* backend, HWND owner)
{
    GtkWidget* w = backend != nullptr ? backend->GetGtkWindow(owner) : nullptr;
    return w != nullptr ? GTK_WINDOW(w) : nullptr;
}

} // namespace

std::optional<std::vector<std::wstring>> SGtkDesktopServices::ChooseFiles(HWND owner, const std::wstring& title,
                                                                          const std::vector<FileFilter>& filters,
                                                                          bool multiple)
{
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(S_W2U8(title).c_str(), ParentOf(m_backend, owner), GTK_FILE_CHOOSER_ACTION_OPEN,
                                    "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple ? TRUE : FALSE);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    for (const FileFilter& f : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, S_W2U8(f.name).c_str());
        for (const std::wstring& pattern : f.patterns)
            gtk_file_filter_add_pattern(filter, CaseInsensitivePattern(pattern).c_str());
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    }
    return RunChooser(dialog);
}

std::optional<std::vector<std::wstring>> SGtkDesktopServices::ChooseFolders(HWND owner, const std::wstring& title,
                                                                            const std::wstring& startFolder,
                                                                            bool multiple)
{
    GtkWidget* dialog = gtk_file_chooser_dialog_new(S_W2U8(title).c_str(), ParentOf(m_backend, owner),
                                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple ? TRUE : FALSE);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    if (!startFolder.empty())
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), S_W2U8(startFolder).c_str());
    return RunChooser(dialog);
}

bool SGtkDesktopServices::SetClipboardText(const std::wstring& text)
{
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    const std::string utf8 = S_W2U8(text);
    gtk_clipboard_set_text(clipboard, utf8.c_str(), static_cast<gint>(utf8.size()));
    gtk_clipboard_store(clipboard);
    return true;
}

std::optional<std::wstring> SGtkDesktopServices::GetClipboardText()
{
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (text == nullptr)
        return std::nullopt;
    std::wstring result = S_U82W(text);
    g_free(text);
    return result;
}

std::string CaseInsensitivePattern(const std::wstring& pattern)
{
    std::wstring out;
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        if (c == L'\\' && i + 1 < pattern.size()) {
            out += pattern.substr(i, 2);
            ++i;
            continue;
        }
        if (inClass) {
            // A ']' just after the opening '[' is a member, not the end.
            if (c == L']' && out.back() != L'[')
                inClass = false;
            out += c;
            continue;
        }
        if (c == L'[') {
            inClass = true;
            out += c;
            continue;
        }
        const auto lower = static_cast<wchar_t>(g_unichar_tolower(static_cast<gunichar>(c)));
        const auto upper = static_cast<wchar_t>(g_unichar_toupper(static_cast<gunichar>(c)));
        if (lower == upper)
            out += c;
        else
            out += std::wstring(L"[") + lower + upper + L"]";
    }
    return S_W2U8(out);
}

std::vector<std::string> OpenCommand(const std::wstring& target)
{
    std::string arg = S_W2U8(target);
    // xdg-open takes no "--"; a relative name starting with '-' would read as an option.
    if (arg.starts_with('-'))
        arg.insert(0, "./");
    return {"xdg-open", arg};
}

bool SGtkDesktopServices::OpenInDesktop(const std::wstring& target)
{
    if (target.empty())
        return false;
    std::vector<std::string> args = OpenCommand(target);
    std::vector<gchar*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    GError* error = nullptr;
    // Started directly from the argument vector (no shell); the child is reaped by GLib.
    const gboolean ok =
        g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
    if (error != nullptr)
        g_error_free(error);
    return ok != FALSE;
}

} // namespace SOUI
