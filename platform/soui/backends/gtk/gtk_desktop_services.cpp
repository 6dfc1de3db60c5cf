#include "soui_gtk/gtk_desktop_services.h"

#include <gtk/gtk.h>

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
// change the selection before the dialog's loop has returned.
std::optional<std::vector<std::wstring>> RunChooser(GtkWidget* dialog)
{
    std::optional<std::vector<std::wstring>> result;
    const auto onResponse = +[](GtkDialog* d, gint answer, gpointer data) {
        auto* chosen = static_cast<std::optional<std::vector<std::wstring>>*>(data);
        if (answer == GTK_RESPONSE_ACCEPT)
            *chosen = TakeFilenames(GTK_FILE_CHOOSER(d));
        else
            chosen->reset();
    };
    g_signal_connect(dialog, "response", G_CALLBACK(onResponse), &result);
    if (gtk_dialog_run(GTK_DIALOG(dialog)) != GTK_RESPONSE_ACCEPT)
        result.reset();
    gtk_widget_destroy(dialog);
    return result;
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
    GtkWidget* dialog = gtk_file_chooser_dialog_new(S_W2U8(title).c_str(), ParentOf(m_backend, owner),
                                                    GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    "_Open", GTK_RESPONSE_ACCEPT, nullptr);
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
    const gboolean ok = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                      nullptr, &error);
    if (error != nullptr)
        g_error_free(error);
    return ok != FALSE;
}

} // namespace SOUI
