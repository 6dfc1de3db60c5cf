// Translation of GDK input and desktop text formats; needs no display.

#include <gtest/gtest.h>

#include "soui/desktop_services.h"
#include "soui_gtk/gtk_desktop_services.h"
#include "soui_gtk/gtk_input.h"

using namespace SOUI;

// Letters give their capital as the virtual key whatever their case, so both 'a' and 'Z' land on
// 'A'..'Z'. Keypad keys share the main keys' codes, left and right modifiers collapse into one
// code, and a dead key gives 0. F5 is VK_F1 + 4 because the function keys are consecutive.
TEST(GtkInput, KeyValuesBecomeVirtualKeys)
{
    const struct {
        guint keyval;
        UINT vk;
    } cases[] = {
        {GDK_KEY_a, 'A'},
        {GDK_KEY_Z, 'Z'},
        {GDK_KEY_7, '7'},
        {GDK_KEY_F5, VK_F1 + 4},
        {GDK_KEY_Return, VK_RETURN},
        {GDK_KEY_KP_Enter, VK_RETURN},
        {GDK_KEY_BackSpace, VK_BACK},
        {GDK_KEY_ISO_Left_Tab, VK_TAB},
        {GDK_KEY_Escape, VK_ESCAPE},
        {GDK_KEY_Left, VK_LEFT},
        {GDK_KEY_KP_Down, VK_DOWN},
        {GDK_KEY_Delete, VK_DELETE},
        {GDK_KEY_Shift_R, VK_SHIFT},
        {GDK_KEY_Control_L, VK_CONTROL},
        {GDK_KEY_Page_Down, VK_NEXT},
        {GDK_KEY_dead_acute, 0},
    };
    // gdk_keyval_name labels a failing case with the key's name rather than its number.
    for (const auto& c : cases)
        EXPECT_EQ(VkFromKeyval(c.keyval), c.vk) << gdk_keyval_name(c.keyval);
}

// Only typing keys give characters: Return gives '\r' and BackSpace gives '\b'. Control held gives
// 0, and so do editing and arrow keys.
TEST(GtkInput, OnlyTypingKeysGiveCharacters)
{
    const auto none = static_cast<GdkModifierType>(0);
    EXPECT_EQ(CharFromKeyval(GDK_KEY_a, none), L'a');
    EXPECT_EQ(CharFromKeyval(GDK_KEY_A, GDK_SHIFT_MASK), L'A');
    EXPECT_EQ(CharFromKeyval(GDK_KEY_Return, none), L'\r');
    EXPECT_EQ(CharFromKeyval(GDK_KEY_BackSpace, none), L'\b');
    // A key value of 0x1000000 plus a code point stands for that Unicode character, here 0x1000000
    // + 0xe9.
    EXPECT_EQ(CharFromKeyval(0x10000e9 /* U+00E9 as a key value */, none), L'\u00e9');
    EXPECT_EQ(CharFromKeyval(GDK_KEY_c, GDK_CONTROL_MASK), 0) << "shortcuts type nothing";
    EXPECT_EQ(CharFromKeyval(GDK_KEY_Delete, none), 0);
    EXPECT_EQ(CharFromKeyval(GDK_KEY_Left, none), 0);
}

// The GDK state describes the moment before the event. A press therefore adds its own button to
// the bits, and a release takes its button away.
TEST(GtkInput, ButtonsCarryWindowsStyleKeyBits)
{
    const auto state = [](unsigned bits) { return static_cast<GdkModifierType>(bits); };
    // A press carries its own button; a release no longer does.
    EXPECT_EQ(MouseKeys(state(0), GDK_BUTTON_PRESS, 1), MK_LBUTTON);
    EXPECT_EQ(MouseKeys(state(GDK_BUTTON1_MASK), GDK_BUTTON_RELEASE, 1), 0u);
    EXPECT_EQ(MouseKeys(state(GDK_BUTTON1_MASK | GDK_SHIFT_MASK), GDK_BUTTON_PRESS, 3),
              MK_LBUTTON | MK_RBUTTON | MK_SHIFT);
    // With only a state, the bits are translated as they stand.
    EXPECT_EQ(MouseKeys(state(GDK_BUTTON2_MASK | GDK_CONTROL_MASK)), MK_MBUTTON | MK_CONTROL);
    // Releasing button 3 while button 1 is still down leaves only MK_LBUTTON.
    EXPECT_EQ(MouseKeys(state(GDK_BUTTON3_MASK | GDK_BUTTON1_MASK), GDK_BUTTON_RELEASE, 3), MK_LBUTTON);

    // A double press becomes the double-click message. A triple press, and any button beyond 3,
    // gives 0.
    EXPECT_EQ(ButtonMessage(GDK_BUTTON_PRESS, 1), WM_LBUTTONDOWN);
    EXPECT_EQ(ButtonMessage(GDK_BUTTON_RELEASE, 3), WM_RBUTTONUP);
    EXPECT_EQ(ButtonMessage(GDK_2BUTTON_PRESS, 1), WM_LBUTTONDBLCLK);
    EXPECT_EQ(ButtonMessage(GDK_BUTTON_PRESS, 2), WM_MBUTTONDOWN);
    EXPECT_EQ(ButtonMessage(GDK_3BUTTON_PRESS, 1), 0u);
    EXPECT_EQ(ButtonMessage(GDK_BUTTON_PRESS, 8), 0u) << "side buttons are not reported";
}

// Discrete notches are ±120. A smooth delta is scaled by -120, so 1.0 gives -120 and -0.5 gives
// 60. Horizontal scrolling gives 0.
TEST(GtkInput, WheelNotchesAre120Units)
{
    EXPECT_EQ(WheelDelta(GDK_SCROLL_UP, 0), 120);
    EXPECT_EQ(WheelDelta(GDK_SCROLL_DOWN, 0), -120);
    EXPECT_EQ(WheelDelta(GDK_SCROLL_SMOOTH, 1.0), -120) << "smooth scrolling down is negative";
    EXPECT_EQ(WheelDelta(GDK_SCROLL_SMOOTH, -0.5), 60);
    EXPECT_EQ(WheelDelta(GDK_SCROLL_LEFT, 0), 0);
}

// Both CRLF and bare LF end a line, '#' lines are skipped, and escapes decode as UTF-8. Hosts
// other than empty or localhost, and schemes other than file, are dropped. Empty or malformed
// input yields no paths.
TEST(DesktopText, UriListGivesLocalPaths)
{
    const struct {
        const char* list;
        std::vector<std::wstring> paths;
    } cases[] = {
        {"file:///home/u/a.heic\r\nfile:///home/u/b.jpg\r\n", {L"/home/u/a.heic", L"/home/u/b.jpg"}},
        {"file:///tmp/with%20space/%E7%85%A7%E7%89%87.png", {L"/tmp/with space/\u7167\u7247.png"}},
        {"# dropped by a file manager\r\nfile:///x.png", {L"/x.png"}},
        {"file://localhost/srv/p.tif\n", {L"/srv/p.tif"}},
        {"file://otherhost/srv/p.tif\r\nhttps://example.com/a.png\r\nfile:///ok.gif", {L"/ok.gif"}},
        {"", {}},
        {"not a uri at all", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseUriList(c.list), c.paths) << c.list;
}

// The target is a single argv element after xdg-open, so ';' is never read by a shell. A leading
// '-' gets "./" in front so it is not taken as an option.
TEST(DesktopText, OpenCommandIsOneArgumentNeverAnOption)
{
    EXPECT_EQ(OpenCommand(L"/home/u/out dir"), (std::vector<std::string>{"xdg-open", "/home/u/out dir"}));
    EXPECT_EQ(OpenCommand(L"https://example.com/?a=1;rm -rf ~"),
              (std::vector<std::string>{"xdg-open", "https://example.com/?a=1;rm -rf ~"}));
    EXPECT_EQ(OpenCommand(L"--manual"), (std::vector<std::string>{"xdg-open", "./--manual"}));
}

// The default services report both choosers as cancelled and round-trip clipboard text unchanged.
TEST(DesktopText, DefaultServicesAnswerCancelledAndKeepTheClipboard)
{
    IDesktopServices& services = DesktopServices();
    EXPECT_FALSE(services.ChooseFiles(nullptr, L"t", {}, true).has_value());
    EXPECT_FALSE(services.ChooseFolders(nullptr, L"t", L"", true).has_value());
    EXPECT_TRUE(services.SetClipboardText(L"\u4f60\u597d"));
    EXPECT_EQ(services.GetClipboardText(), std::optional<std::wstring>(L"\u4f60\u597d"));
}

// Each letter outside brackets becomes a two-case bracket, while digits, bracket expressions and
// escaped characters are copied as written.
TEST(DesktopText, FilterPatternsIgnoreTheCaseOfLetters)
{
    const struct {
        const wchar_t* pattern;
        const char* glob;
    } cases[] = {
        {L"*.heic", "*.[hH][eE][iI][cC]"},
        {L"*.JPG", "*.[jJ][pP][gG]"},
        {L"*", "*"},
        {L"IMG_??.*", "[iI][mM][gG]_??.*"},
        {L"*.[ch]", "*.[ch]"},             // a bracket expression stays as written
        {L"*.[]a]x", "*.[]a][xX]"},        // ']' first in brackets is a member
        {L"\\*.a", "\\*.[aA]"},            // an escaped character stays
        {L"*.\u00e9", "*.[\u00e9\u00c9]"}, // letters beyond ASCII too
        {L"*.7z", "*.7[zZ]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaseInsensitivePattern(c.pattern), c.glob) << S_W2U8(c.pattern);
}
