/*
 * Wraps XGetWindowProperty so that a missing property, or one not made of 32-bit items, comes back
 * as an empty vector.
 */
#include "x_property.h"

namespace testsupport {

std::vector<unsigned long> XProperty(Display* dpy, Window window, const char* name, Atom type)
{
    std::vector<unsigned long> items;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads at most 1024 items; the length argument counts 32-bit units.
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 1024, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit items as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    // Freed whenever Xlib returned data, including data of another format that was not copied.
    if (data != nullptr)
        XFree(data);
    return items;
}

} // namespace testsupport
