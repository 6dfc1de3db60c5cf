// The GTK file and folder choosers on a private Xvfb server, answered by a
// script that finds the dialog among the windows, chooses and responds as the
// user would: cancel, several files, filters, several folders, start folder.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win/timer.h"

#include <X11/keysym.h>

#include "soui_gtk/gtk_desktop_services.h"
#include "temp_dir.h"
#include "xvfb_desktop.h"

using namespace SOUI;
using namespace xvfbtest;
namespace fs = std::filesystem;

namespace {

// Answers the first chooser dialog that opens, from the loop the dialog runs:
// `step` is called on it every 20 ms until it says it is done (the chooser
// loads folders in the background, so choosing takes several steps), then the
// dialog gets `response`. A dialog may refuse a response (GTK's does when an
// "Open" has nothing to open), so it is watched until it is gone; after
// kWaitBound it is hidden, which ends its loop, so a test cannot hang.
void AnswerChooser(std::function<bool(GtkFileChooser*)> step, gint response)
{
    struct Answer {
        std::function<bool(GtkFileChooser*)> step;
        gint response;
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + kWaitBound;
        GtkWidget* dialog = nullptr; // cleared by GTK when the dialog is destroyed
        bool responded = false;
    };
    g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
            auto* a = static_cast<Answer*>(data);
            const bool late = std::chrono::steady_clock::now() >= a->deadline;
            if (a->dialog == nullptr && !a->responded) {
                GList* windows = gtk_window_list_toplevels();
                for (GList* w = windows; w != nullptr; w = w->next)
                    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
                        a->dialog = GTK_WIDGET(w->data);
                g_list_free(windows);
                if (a->dialog != nullptr)
                    g_object_add_weak_pointer(G_OBJECT(a->dialog), reinterpret_cast<gpointer*>(&a->dialog));
            }
            const bool open = a->dialog != nullptr && gtk_widget_get_mapped(a->dialog);
            if (open && late)
                gtk_widget_hide(a->dialog);
            if (late || (!open && a->responded)) {
                if (a->dialog != nullptr)
                    g_object_remove_weak_pointer(G_OBJECT(a->dialog), reinterpret_cast<gpointer*>(&a->dialog));
                delete a;
                return G_SOURCE_REMOVE;
            }
            if (open && !a->responded && (!a->step || a->step(GTK_FILE_CHOOSER(a->dialog)))) {
                a->responded = true;
                gtk_dialog_response(GTK_DIALOG(a->dialog), a->response);
            }
            return G_SOURCE_CONTINUE;
        },
        new Answer{std::move(step), response});
}

std::vector<std::string> Chosen(GtkFileChooser* chooser)
{
    std::vector<std::string> names;
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* f = files; f != nullptr; f = f->next) {
        names.emplace_back(static_cast<const char*>(f->data));
        g_free(f->data);
    }
    g_slist_free(files);
    std::sort(names.begin(), names.end());
    return names;
}

bool InFolder(GtkFileChooser* chooser, const fs::path& folder)
{
    gchar* current = gtk_file_chooser_get_current_folder(chooser);
    const bool in = current != nullptr && folder == current;
    g_free(current);
    return in;
}

std::vector<std::string> Names(const std::vector<fs::path>& files)
{
    std::vector<std::string> names;
    for (const fs::path& f : files)
        names.push_back(f.string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Whether a dialog filter lets a file name through.
bool Passes(GtkFileFilter* filter, const char* name)
{
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    return gtk_file_filter_filter(filter, &info) != FALSE;
}

// Types text on the real keyboard through the X server, with Shift where
// the character needs it.
void XType(const std::string& text)
{
    Display* dpy = XDisplay();
    const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
    for (const char c : text) {
        const KeySym sym = static_cast<unsigned char>(c);
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        int perCode = 0;
        KeySym* syms = XGetKeyboardMapping(dpy, code, 1, &perCode);
        const bool shifted = perCode > 0 && syms[0] != sym;
        XFree(syms);
        if (shifted)
            XTestFakeKeyEvent(dpy, shift, True, 0);
        XTestFakeKeyEvent(dpy, code, True, 0);
        XTestFakeKeyEvent(dpy, code, False, 0);
        if (shifted)
            XTestFakeKeyEvent(dpy, shift, False, 0);
    }
    XFlush(dpy);
}

void XKey(KeySym sym, KeySym modifier = NoSymbol)
{
    Display* dpy = XDisplay();
    const KeyCode mod = modifier == NoSymbol ? 0 : XKeysymToKeycode(dpy, modifier);
    if (mod != 0)
        XTestFakeKeyEvent(dpy, mod, True, 0);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), True, 0);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), False, 0);
    if (mod != 0)
        XTestFakeKeyEvent(dpy, mod, False, 0);
    XFlush(dpy);
}

int g_ticks = 0;

// A folder of photos and subfolders to choose from, removed afterwards.
class ChooserTest : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* name : {"IMG_0001.HEIC", "b.jpg", "notes.txt"})
            std::ofstream(dir / name) << "x";
        fs::create_directory(dir / "day 1");
        fs::create_directory(dir / "\u7167\u7247");
    }
    std::wstring W(const fs::path& p) const { return S_U82W(p.string()); }

    TempDir folder;
    const fs::path dir = folder.Path();
};

using XvfbWindowTest = XvfbTest;

} // namespace

TEST_F(XvfbWindowTest, ChoosersAnswerCancelWhenDismissedAndTheClipboardKeepsText)
{
    SGtkDesktopServices services(backend);

    AnswerChooser(nullptr, GTK_RESPONSE_CANCEL);
    EXPECT_FALSE(services.ChooseFolders(nullptr, L"Output", L"/tmp", true).has_value()) << "cancelled";

    AnswerChooser(nullptr, GTK_RESPONSE_DELETE_EVENT);
    EXPECT_FALSE(services.ChooseFiles(nullptr, L"Add", {{L"Images", {L"*.heic", L"*.jpg"}}}, true).has_value())
        << "closing the chooser is a cancel";

    EXPECT_TRUE(services.SetClipboardText(L"IMG_0001.HEIC \u2192 \u7167\u7247"));
    EXPECT_EQ(services.GetClipboardText(), std::optional<std::wstring>(L"IMG_0001.HEIC \u2192 \u7167\u7247"));

    EXPECT_FALSE(services.OpenInDesktop(L"")) << "nothing to open";
}

TEST_F(ChooserTest, SeveralFilesComeBackAsLocalPathsAndTheFiltersSelectByExtension)
{
    SGtkDesktopServices services(backend);
    std::vector<std::string> filterNames;
    bool imagesFilter = false;
    AnswerChooser(
        [&](GtkFileChooser* chooser) {
            if (filterNames.empty()) {
                GSList* filters = gtk_file_chooser_list_filters(chooser);
                for (GSList* f = filters; f != nullptr; f = f->next) {
                    auto* filter = GTK_FILE_FILTER(f->data);
                    filterNames.emplace_back(gtk_file_filter_get_name(filter));
                    if (filterNames.back() != "Images")
                        continue;
                    imagesFilter = true;
                    // Phones name their photos in capitals: the filter must not hide them.
                    EXPECT_TRUE(Passes(filter, "IMG_0001.HEIC"));
                    EXPECT_TRUE(Passes(filter, "img_0002.heic"));
                    EXPECT_TRUE(Passes(filter, "b.Jpg"));
                    EXPECT_FALSE(Passes(filter, "notes.txt"));
                    EXPECT_FALSE(Passes(filter, "IMG_0001.HEIC.txt"));
                }
                g_slist_free(filters);
                gtk_file_chooser_set_current_folder(chooser, dir.c_str());
            }
            if (!InFolder(chooser, dir))
                return false;
            // Everything the "Images" filter shows, as a user's Ctrl+A.
            gtk_file_chooser_select_all(chooser);
            return Chosen(chooser) == Names({dir / "IMG_0001.HEIC", dir / "b.jpg"});
        },
        GTK_RESPONSE_ACCEPT);
    const auto files =
        services.ChooseFiles(nullptr, L"Add", {{L"Images", {L"*.heic", L"*.jpg"}}, {L"All", {L"*"}}}, true);
    ASSERT_TRUE(files.has_value()) << "confirmed";
    EXPECT_EQ(Sorted(*files), Sorted({W(dir / "IMG_0001.HEIC"), W(dir / "b.jpg")}));
    EXPECT_EQ(filterNames, (std::vector<std::string>{"Images", "All"}));
    EXPECT_TRUE(imagesFilter);
}

TEST_F(ChooserTest, ASingleFileChooserGivesOneFile)
{
    SGtkDesktopServices services(backend);
    bool multiple = true;
    AnswerChooser(
        [&](GtkFileChooser* chooser) {
            multiple = gtk_file_chooser_get_select_multiple(chooser);
            gtk_file_chooser_select_filename(chooser, (dir / "b.jpg").c_str());
            return Chosen(chooser) == Names({dir / "b.jpg"});
        },
        GTK_RESPONSE_ACCEPT);
    const auto files = services.ChooseFiles(nullptr, L"Add", {}, false);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(*files, std::vector<std::wstring>{W(dir / "b.jpg")});
    EXPECT_FALSE(multiple);
}

TEST_F(ChooserTest, SeveralFoldersFromTheStartFolder)
{
    SGtkDesktopServices services(backend);
    std::string startedIn;
    AnswerChooser(
        [&](GtkFileChooser* chooser) {
            if (startedIn.empty()) {
                gchar* current = gtk_file_chooser_get_current_folder(chooser);
                if (current == nullptr)
                    return false; // still loading
                startedIn = current;
                g_free(current);
            }
            // Every folder there (the files are not shown), as a user's Ctrl+A.
            gtk_file_chooser_select_all(chooser);
            return Chosen(chooser) == Names({dir / "day 1", dir / "\u7167\u7247"});
        },
        GTK_RESPONSE_ACCEPT);
    const auto folders = services.ChooseFolders(nullptr, L"Output", W(dir), true);
    EXPECT_EQ(startedIn, dir.string());
    ASSERT_TRUE(folders.has_value());
    EXPECT_EQ(Sorted(*folders), Sorted({W(dir / "day 1"), W(dir / "\u7167\u7247")}));
}

TEST_F(ChooserTest, ConfirmingAFolderChooserWithNothingSelectedChoosesTheFolderShown)
{
    SGtkDesktopServices services(backend);
    AnswerChooser(
        [](GtkFileChooser* chooser) {
            gtk_file_chooser_unselect_all(chooser);
            gchar* current = gtk_file_chooser_get_current_folder(chooser);
            g_free(current);
            return current != nullptr;
        },
        GTK_RESPONSE_ACCEPT);
    const auto folders = services.ChooseFolders(nullptr, L"Output", W(dir / "day 1"), false);
    ASSERT_TRUE(folders.has_value()) << "confirmed, so not a cancel";
    EXPECT_EQ(*folders, std::vector<std::wstring>{W(dir / "day 1")});
}

// The chooser of a program whose windows are busy (a timer keeps its message
// queue from running empty) is painted and answers the real keyboard: the
// location typed after Ctrl+L and Enter choose the file, and the program's
// own messages keep being served while the chooser is open.
TEST_F(ChooserTest, TheChooserOfABusyProgramIsPaintedAndTakesTheKeyboard)
{
    ButtonHost host;
    ASSERT_NE(host.Create(nullptr, 10, 10), nullptr);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    g_ticks = 0;
    ASSERT_NE(SetTimer(host.m_hWnd, 7, 5, [](HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }), 0u);

    struct Watch {
        GtkWidget* dialog = nullptr;
        int draws = 0;
        int ticksWhenShown = -1;
        int ticksWhenPainted = -1;
        bool painted = false;
    } watch;
    const guint source = g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
            auto* w = static_cast<Watch*>(data);
            if (w->dialog == nullptr) {
                GList* windows = gtk_window_list_toplevels();
                for (GList* it = windows; it != nullptr; it = it->next)
                    if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_widget_get_mapped(GTK_WIDGET(it->data)))
                        w->dialog = GTK_WIDGET(it->data);
                g_list_free(windows);
                if (w->dialog == nullptr)
                    return G_SOURCE_CONTINUE;
                g_signal_connect(w->dialog, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer d) -> gboolean {
                                     ++*static_cast<int*>(d);
                                     return FALSE;
                                 }),
                                 &w->draws);
                gtk_widget_queue_draw(w->dialog);
                w->ticksWhenShown = g_ticks;
                return G_SOURCE_CONTINUE;
            }
            if (w->draws > 0 && !w->painted) {
                w->ticksWhenPainted = g_ticks;
                w->painted = true;
            }
            return G_SOURCE_CONTINUE;
        },
        &watch);

    // The keys go in once the chooser has been painted; until then the test waits.
    SGtkDesktopServices services(backend);
    // Ctrl+L opens the location field, typed into once it is on screen (GTK
    // drops keys for a field not yet realised); Enter goes once it shows the
    // whole path.
    const std::string location = (dir / "b.jpg").string();
    enum { Waiting, Opened, Typed, Entered } keys = Waiting;
    int enterEvery = 0;
    AnswerChooser(
        [&](GtkFileChooser* chooser) {
            GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
            GtkEntry* entry = focus != nullptr && GTK_IS_ENTRY(focus) ? GTK_ENTRY(focus) : nullptr;
            if (keys == Waiting && watch.painted) {
                keys = Opened;
                XKey(XK_l, XK_Control_L);
            } else if (keys == Opened && entry != nullptr && gtk_widget_get_realized(focus)) {
                keys = Typed;
                XType(location);
            } else if (keys >= Typed && entry != nullptr && location == gtk_entry_get_text(entry) &&
                       ++enterEvery % 25 == 1) {
                // The first Enter may only take the completion GTK offers.
                keys = Entered;
                XKey(XK_Return);
            }
            return false; // the keyboard answers; the helper only bounds the time
        },
        GTK_RESPONSE_CANCEL);
    const auto files = services.ChooseFiles(host.m_hWnd, L"Add", {{L"Images", {L"*.heic", L"*.jpg"}}}, true);
    g_source_remove(source);
    KillTimer(host.m_hWnd, 7);
    EXPECT_GT(watch.draws, 0) << "the chooser was never painted";
    EXPECT_GT(watch.ticksWhenPainted, watch.ticksWhenShown) << "the program's timer stood still";
    ASSERT_TRUE(files.has_value()) << "the typed location did not open";
    EXPECT_EQ(*files, std::vector<std::wstring>{W(dir / "b.jpg")});
    host.DestroyWindow();
}
