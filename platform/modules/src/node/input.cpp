// Windows mouse, wheel, key and focus input, delivered to the WebKit view
// as the GDK events the desktop would send it.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "exports.h"
#include "keys.h"
#include "view.h"
#include "win/ui.h"

namespace node {
namespace {

// gdk_event_free also drops the window reference NewEvent takes and the text Key duplicates.
struct EventDeleter {
    void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using Event = std::unique_ptr<GdkEvent, EventDeleter>;

// Milliseconds on GLib's monotonic clock, truncated to GDK's 32-bit time.
guint32 Now() { return static_cast<guint32>(g_get_monotonic_time() / 1000); }

GdkSeat* Seat() { return gdk_display_get_default_seat(gdk_display_get_default()); }

// A new event for the WebKit view's window, from the seat's device.
Event NewEvent(wkeWebView view, GdkEventType type, bool keyboard)
{
    // The event owns its own window reference. While the widget is not yet realized the window
    // stays null, and Deliver drops the event.
    Event event(gdk_event_new(type));
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view->web));
    event->any.window = window != nullptr ? GDK_WINDOW(g_object_ref(window)) : nullptr;
    event->any.send_event = TRUE;
    if (GdkSeat* seat = Seat()) {
        GdkDevice* device = keyboard ? gdk_seat_get_keyboard(seat) : gdk_seat_get_pointer(seat);
        if (device != nullptr) {
            gdk_event_set_device(event.get(), device);
            gdk_event_set_source_device(event.get(), device);
        }
    }
    return event;
}

// Returns false and sends nothing when NewEvent found no window; otherwise the event goes to the
// WebKit widget and counts as delivered whatever the widget does with it.
bool Deliver(wkeWebView view, const Event& event)
{
    if (event->any.window == nullptr)
        return false;
    gtk_widget_event(GTK_WIDGET(view->web), event.get());
    return true;
}

// Right is GDK button 3 and middle is button 2; Alt has no MK_ flag. Example: MK_LBUTTON|MK_SHIFT
// gives GDK_BUTTON1_MASK|GDK_SHIFT_MASK.
unsigned StateOf(unsigned flags)
{
    unsigned state = 0;
    if (flags & MK_LBUTTON)
        state |= GDK_BUTTON1_MASK;
    if (flags & MK_RBUTTON)
        state |= GDK_BUTTON3_MASK;
    if (flags & MK_MBUTTON)
        state |= GDK_BUTTON2_MASK;
    if (flags & MK_SHIFT)
        state |= GDK_SHIFT_MASK;
    if (flags & MK_CONTROL)
        state |= GDK_CONTROL_MASK;
    return state;
}

// The caret's rectangle, asked of the page after input and kept for
// wkeGetCaret: the focused text field's insertion point, else the selection.
constexpr const char* kCaretScript =
    "(function(){var e=document.activeElement,r=null;"
    "if(e&&(e.tagName==='INPUT'||e.tagName==='TEXTAREA'))r=e.getBoundingClientRect();"
    "else{var s=getSelection();if(s&&s.rangeCount)r=s.getRangeAt(0).getBoundingClientRect();}"
    "return r?[Math.round(r.left),Math.round(r.top),1,Math.round(r.height)]:[0,0,0,0];})()";

// An answer that is not an array, including the null an error gives, leaves the kept caret as it
// was. CSS pixels are scaled to device pixels: a top of 10 at factor 2 is stored as 20.
void OnCaret(GObject* source, GAsyncResult* result, gpointer data)
{
    JSCValue* rect = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    wkeWebView view = FindView(GPOINTER_TO_SIZE(data));
    if (view != nullptr && rect != nullptr && jsc_value_is_array(rect)) {
        int values[4] = {};
        for (unsigned i = 0; i < 4; ++i) {
            JSCValue* item = jsc_value_object_get_property_at_index(rect, i);
            values[i] = jsc_value_to_int32(item);
            g_object_unref(item);
        }
        const int factor = PixelFactor(view);
        view->caret = wkeRect{values[0] * factor, values[1] * factor, values[2] * factor, values[3] * factor};
    }
    if (rect != nullptr)
        g_object_unref(rect);
}

void UpdateCaret(wkeWebView view)
{
    // Asynchronous: OnCaret stores the answer later. It finds the view again by the id sent along
    // and does nothing if FindView returns null.
    webkit_web_view_evaluate_javascript(view->web, kCaretScript, -1, nullptr, nullptr, nullptr, OnCaret,
                                        GSIZE_TO_POINTER(view->id));
}

// pointerInside is set before delivery, so it follows the request even when no window takes the
// event.
bool Crossing(wkeWebView view, GdkEventType type, double x, double y)
{
    Event event = NewEvent(view, type, false);
    event->crossing.time = Now();
    event->crossing.x = event->crossing.x_root = x;
    event->crossing.y = event->crossing.y_root = y;
    event->crossing.mode = GDK_CROSSING_NORMAL;
    event->crossing.detail = GDK_NOTIFY_NONLINEAR;
    view->pointerInside = type == GDK_ENTER_NOTIFY;
    return Deliver(view, event);
}

// The position comes in the engine's (device) pixels, GDK's events take GTK's.
bool Mouse(wkeWebView view, unsigned message, int deviceX, int deviceY, unsigned flags)
{
    if (!IsLiveView(view))
        return false;
    EnsureWeb(view);
    // With a factor of 2, device x 300 becomes 150.0.
    const double x = static_cast<double>(deviceX) / PixelFactor(view);
    const double y = static_cast<double>(deviceY) / PixelFactor(view);
    // A leave with the pointer already outside sends nothing and succeeds.
    if (message == WM_MOUSELEAVE)
        return view->pointerInside ? Crossing(view, GDK_LEAVE_NOTIFY, x, y) : true;
    if (message < WM_MOUSEMOVE || message > WM_MBUTTONDBLCLK)
        return false;
    // A move or click that arrives from outside is preceded by an enter crossing.
    if (!view->pointerInside)
        Crossing(view, GDK_ENTER_NOTIFY, x, y);
    // Alt can only come from view->modifiers, the keys VirtualKey has seen held.
    const unsigned state = StateOf(flags) | (view->modifiers & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK));
    if (message == WM_MOUSEMOVE) {
        Event event = NewEvent(view, GDK_MOTION_NOTIFY, false);
        event->motion.time = Now();
        event->motion.x = event->motion.x_root = x;
        event->motion.y = event->motion.y_root = y;
        event->motion.state = state;
        return Deliver(view, event);
    }
    // Down, up and double-click for the left, right and middle buttons.
    const unsigned offset = message - WM_LBUTTONDOWN;
    // Button messages run left, right, middle, each as down, up, double-click, so offset / 3 picks
    // the button and offset % 3 the kind. Example: WM_RBUTTONUP lies 4 past WM_LBUTTONDOWN, giving
    // index 1 (GDK button 3) and kind 1, a release.
    static constexpr guint kButtons[] = {1, 3, 2};
    static constexpr unsigned kMasks[] = {GDK_BUTTON1_MASK, GDK_BUTTON3_MASK, GDK_BUTTON2_MASK};
    const guint button = kButtons[offset / 3];
    const unsigned mask = kMasks[offset / 3];
    const unsigned kind = offset % 3; // 0 down, 1 up, 2 double-click
    auto send = [&](GdkEventType type, unsigned eventState) {
        Event event = NewEvent(view, type, false);
        event->button.time = Now();
        event->button.x = event->button.x_root = x;
        event->button.y = event->button.y_root = y;
        event->button.button = button;
        event->button.state = eventState;
        return Deliver(view, event);
    };
    bool delivered = false;
    if (kind == 1) {
        // GDK gives a release the state from before it, button included.
        delivered = send(GDK_BUTTON_RELEASE, state | mask);
        // The caret is asked for after every release, delivered or not.
        UpdateCaret(view);
    } else {
        // A press's state is from before the press; a double-click is a
        // second press followed by GDK's double-press event.
        delivered = send(GDK_BUTTON_PRESS, state & ~mask);
        // The double-press follows only if the plain press got through.
        if (kind == 2 && delivered)
            send(GDK_2BUTTON_PRESS, state & ~mask);
    }
    return delivered;
}

// The first keycode that produces the keyval in the default keymap, or 0 when none does; g_free
// accepts the null list.
unsigned HardwareKeycode(unsigned keyval)
{
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    unsigned code = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                          &count) &&
        count > 0)
        code = keys[0].keycode;
    g_free(keys);
    return code;
}

// The event carries the modifiers held before it. A given character becomes its UTF-8 string of at
// most 6 bytes, so the 8-byte buffer keeps its terminator; with no character the string is empty.
bool Key(wkeWebView view, GdkEventType type, unsigned keyval, gunichar character = 0, bool isModifier = false)
{
    Event event = NewEvent(view, type, true);
    event->key.time = Now();
    event->key.state = view->modifiers;
    event->key.keyval = keyval;
    event->key.hardware_keycode = static_cast<guint16>(HardwareKeycode(keyval));
    event->key.is_modifier = isModifier ? 1 : 0;
    char text[8] = {};
    if (character != 0)
        text[g_unichar_to_utf8(character, text)] = 0;
    event->key.string = g_strdup(text);
    event->key.length = static_cast<gint>(std::char_traits<char>::length(text));
    return Deliver(view, event);
}

// Down (true) or up (false) of a virtual key.
bool VirtualKey(wkeWebView view, unsigned vk, bool down)
{
    if (!IsLiveView(view))
        return false;
    EnsureWeb(view);
    const unsigned keyval = ControlKeyval(vk);
    const GdkEventType type = down ? GDK_KEY_PRESS : GDK_KEY_RELEASE;
    bool delivered = false;
    // A key with a control keyval is always sent. A key with only a text keyval is sent only while
    // Control or Alt is held; otherwise it succeeds unsent and its character comes through
    // Character. A key known to neither returns false.
    if (keyval != 0) {
        delivered = Key(view, type, keyval, 0, ModifierOf(vk) != 0);
    } else if (const unsigned text = TextKeyval(vk)) {
        // Text keys type through their character; with Control or Alt held
        // there is none, and the key itself is the shortcut.
        delivered = (view->modifiers & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0 ? Key(view, type, text) : true;
    }
    // Held modifiers change after sending, so a modifier's own press carries the state from before
    // it.
    const unsigned modifier = ModifierOf(vk);
    if (down)
        view->modifiers |= modifier;
    else
        view->modifiers &= ~modifier;
    if (!down && delivered)
        UpdateCaret(view);
    return delivered;
}

// A typed character (UTF-16; a surrogate pair comes in two calls).
bool Character(wkeWebView view, unsigned code)
{
    if (!IsLiveView(view))
        return false;
    EnsureWeb(view);
    // A high surrogate waits for its low half; a second high one replaces it.
    if (code >= 0xD800 && code <= 0xDBFF) {
        view->pendingHighSurrogate = static_cast<char16_t>(code);
        return true;
    }
    gunichar character = code;
    if (code >= 0xDC00 && code <= 0xDFFF) {
        if (view->pendingHighSurrogate == 0)
            return false;
        // Example: 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        character = 0x10000 + ((view->pendingHighSurrogate - 0xD800u) << 10) + (code - 0xDC00u);
    }
    // A non-surrogate character also discards a high surrogate left waiting.
    view->pendingHighSurrogate = 0;
    // Control characters (Enter, Backspace, Tab, Control+letter) came as keys.
    if (character < 0x20 || character == 0x7F)
        return true;
    // With Control or Alt held, VirtualKey already sent the key as a shortcut.
    if ((view->modifiers & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0)
        return true;
    const unsigned keyval = gdk_unicode_to_keyval(character);
    // The release carries no text and goes only if the press was delivered.
    const bool delivered = Key(view, GDK_KEY_PRESS, keyval, character) && Key(view, GDK_KEY_RELEASE, keyval);
    return delivered;
}

// The focus goes to the WebKit view itself: the off-screen window stands
// for no X window that could be focused.
void Focus(wkeWebView view, bool in)
{
    if (!IsLiveView(view))
        return;
    EnsureWeb(view);
    GtkWidget* web = GTK_WIDGET(view->web);
    GdkWindow* window = gtk_widget_get_window(web);
    if (window == nullptr)
        return;
    // Losing focus only tells the widget through the event; gaining it also grabs it.
    if (in)
        gtk_widget_grab_focus(web);
    // Built without NewEvent, so no device is set; the event owns its window reference.
    Event event(gdk_event_new(GDK_FOCUS_CHANGE));
    event->focus_change.window = GDK_WINDOW(g_object_ref(window));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = in ? TRUE : FALSE;
    gtk_widget_send_focus_change(web, event.get());
}

} // namespace
} // namespace node

using namespace node;

bool wkeFireMouseEvent(wkeWebView view, unsigned int message, int x, int y, unsigned int flags)
{
    return Mouse(view, message, x, y, flags);
}

bool wkeMouseEvent(wkeWebView view, unsigned int message, int x, int y, unsigned int flags)
{
    return Mouse(view, message, x, y, flags);
}

// Each 120 of delta is one step; Shift scrolls sideways.
bool wkeFireMouseWheelEvent(wkeWebView view, int x, int y, int delta, unsigned int flags)
{
    if (!IsLiveView(view) || delta == 0)
        return false;
    EnsureWeb(view);
    const bool sideways = (flags & MK_SHIFT) != 0;
    GdkScrollDirection direction =
        delta > 0 ? (sideways ? GDK_SCROLL_LEFT : GDK_SCROLL_UP) : (sideways ? GDK_SCROLL_RIGHT : GDK_SCROLL_DOWN);
    // Example: a delta of 240 gives 2 steps; 60, less than one step, still gives 1; -360 gives 3
    // steps down.
    const int steps = std::max(1, std::abs(delta) / WHEEL_DELTA);
    bool delivered = false;
    for (int i = 0; i < steps; ++i) {
        Event event = NewEvent(view, GDK_SCROLL, false);
        event->scroll.time = Now();
        event->scroll.x = event->scroll.x_root = static_cast<double>(x) / PixelFactor(view);
        event->scroll.y = event->scroll.y_root = static_cast<double>(y) / PixelFactor(view);
        event->scroll.direction = direction;
        // Shift only chose the sideways direction, so it is cleared.
        event->scroll.state = StateOf(flags) & ~GDK_SHIFT_MASK;
        delivered = Deliver(view, event) || delivered;
    }
    return delivered;
}

// The key exports use only the view and the code.
bool wkeFireKeyDownEvent(wkeWebView view, unsigned int code, unsigned int, bool)
{
    return VirtualKey(view, code, true);
}

bool wkeFireKeyUpEvent(wkeWebView view, unsigned int code, unsigned int, bool) { return VirtualKey(view, code, false); }

bool wkeFireKeyPressEvent(wkeWebView view, unsigned int code, unsigned int, bool) { return Character(view, code); }

void wkeSetFocus(wkeWebView view) { Focus(view, true); }

void wkeKillFocus(wkeWebView view) { Focus(view, false); }

// A dead view gives an empty rectangle; a live one gives the caret from the last answer, in device
// pixels.
wkeRect wkeGetCaret(wkeWebView view) { return IsLiveView(view) ? view->caret : wkeRect{0, 0, 0, 0}; }

int wkeGetCursorInfoType(wkeWebView view) { return IsLiveView(view) ? view->cursorKind : 0; }
