#pragma once
// Windows virtual-key codes as GDK key values.

namespace node {

// The key value of a virtual-key code that makes no text (arrows, Enter,
// Backspace, function keys, modifiers...), else 0: keys that make text
// reach the page through their character (WM_CHAR) instead.
unsigned ControlKeyval(unsigned virtualKey);
// The unshifted key value of a key that makes text (letters, digits,
// space, punctuation, the keypad), for shortcuts with Control or Alt held;
// 0 for any other key.
unsigned TextKeyval(unsigned virtualKey);
// The GDK modifier a modifier key holds, 0 for other keys.
unsigned ModifierOf(unsigned virtualKey);

} // namespace node
