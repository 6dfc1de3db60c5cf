#include "keys.h"

#include <gdk/gdk.h>

#include <utility>

#include "win/ui.h"

namespace node {
namespace {

using KeyPair = std::pair<unsigned, unsigned>; // virtual key, key value

// Keys without text. Codes beyond win/ui.h's names: 0x0C clear, 0x13
// pause, 0x14 caps lock, 0x2C print, 0x5B-0x5D the Windows and menu keys,
// 0x90 num lock, 0x91 scroll lock, 0xA0-0xA5 the left and right modifiers.
constexpr KeyPair kControlKeys[] = {
    {VK_BACK, GDK_KEY_BackSpace}, {VK_TAB, GDK_KEY_Tab},       {0x0C, GDK_KEY_Clear},
    {VK_RETURN, GDK_KEY_Return},  {VK_SHIFT, GDK_KEY_Shift_L}, {VK_CONTROL, GDK_KEY_Control_L},
    {VK_MENU, GDK_KEY_Alt_L},     {0x13, GDK_KEY_Pause},       {0x14, GDK_KEY_Caps_Lock},
    {VK_ESCAPE, GDK_KEY_Escape},  {VK_PRIOR, GDK_KEY_Page_Up}, {VK_NEXT, GDK_KEY_Page_Down},
    {VK_END, GDK_KEY_End},        {VK_HOME, GDK_KEY_Home},     {VK_LEFT, GDK_KEY_Left},
    {VK_UP, GDK_KEY_Up},          {VK_RIGHT, GDK_KEY_Right},   {VK_DOWN, GDK_KEY_Down},
    {0x2C, GDK_KEY_Print},        {VK_INSERT, GDK_KEY_Insert}, {VK_DELETE, GDK_KEY_Delete},
    {0x5B, GDK_KEY_Super_L},      {0x5C, GDK_KEY_Super_R},     {0x5D, GDK_KEY_Menu},
    {0x90, GDK_KEY_Num_Lock},     {0x91, GDK_KEY_Scroll_Lock}, {0xA0, GDK_KEY_Shift_L},
    {0xA1, GDK_KEY_Shift_R},      {0xA2, GDK_KEY_Control_L},   {0xA3, GDK_KEY_Control_R},
    {0xA4, GDK_KEY_Alt_L},        {0xA5, GDK_KEY_Alt_R},
};

// Keys with text besides letters and digits: 0x6A-0x6F the keypad's
// operators, 0xBA-0xC0 and 0xDB-0xDE the punctuation of a US layout.
constexpr KeyPair kTextKeys[] = {
    {VK_SPACE, GDK_KEY_space},  {0x6A, GDK_KEY_KP_Multiply}, {0x6B, GDK_KEY_KP_Add},    {0x6D, GDK_KEY_KP_Subtract},
    {0x6E, GDK_KEY_KP_Decimal}, {0x6F, GDK_KEY_KP_Divide},   {0xBA, GDK_KEY_semicolon}, {0xBB, GDK_KEY_equal},
    {0xBC, GDK_KEY_comma},      {0xBD, GDK_KEY_minus},       {0xBE, GDK_KEY_period},    {0xBF, GDK_KEY_slash},
    {0xC0, GDK_KEY_grave},      {0xDB, GDK_KEY_bracketleft}, {0xDC, GDK_KEY_backslash}, {0xDD, GDK_KEY_bracketright},
    {0xDE, GDK_KEY_apostrophe},
};

constexpr KeyPair kModifiers[] = {
    {VK_SHIFT, GDK_SHIFT_MASK},     {0xA0, GDK_SHIFT_MASK},   {0xA1, GDK_SHIFT_MASK},
    {VK_CONTROL, GDK_CONTROL_MASK}, {0xA2, GDK_CONTROL_MASK}, {0xA3, GDK_CONTROL_MASK},
    {VK_MENU, GDK_MOD1_MASK},       {0xA4, GDK_MOD1_MASK},    {0xA5, GDK_MOD1_MASK},
};

template <std::size_t N>
unsigned Lookup(const KeyPair (&table)[N], unsigned vk)
{
    for (const auto& [key, value] : table) {
        if (key == vk)
            return value;
    }
    return 0;
}

} // namespace

unsigned ControlKeyval(unsigned vk)
{
    if (vk >= VK_F1 && vk < VK_F1 + 24) // F1-F24
        return GDK_KEY_F1 + (vk - VK_F1);
    return Lookup(kControlKeys, vk);
}

unsigned TextKeyval(unsigned vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return GDK_KEY_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return GDK_KEY_0 + (vk - '0');
    if (vk >= 0x60 && vk <= 0x69) // the keypad's digits
        return GDK_KEY_KP_0 + (vk - 0x60);
    return Lookup(kTextKeys, vk);
}

unsigned ModifierOf(unsigned vk) { return Lookup(kModifiers, vk); }

} // namespace node
