/*
 * Captures the X root window into an RGB GdkPixbuf, saves it as a PNG, and wraps it in a
 * Screenshot. Copies of a Screenshot share one Image, whose destructor drops the pixbuf's
 * reference. Width, Height and At read that pixbuf. A default Screenshot with no image reports 0 x
 * 0. CountDark and SameIn walk a box through At, so pixels outside the picture take At's default
 * value.
 */
#include "screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdlib>

struct Screenshot::Image {
    GdkPixbuf* pixbuf = nullptr;
    ~Image()
    {
        if (pixbuf != nullptr)
            g_object_unref(pixbuf);
    }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << '(' << c.r << ',' << c.g << ',' << c.b << ')'; }

namespace {

// The root window's pixels read straight from the X server: a few
// milliseconds, where a screenshot tool started per shot takes seconds on a
// loaded machine and every wait that looks at the screen would wait for it.
GdkPixbuf* ReadScreen(std::string& error)
{
    const char* name = std::getenv("DISPLAY");
    // DISPLAY is read here rather than left to XOpenDisplay, so the error can name the display or
    // say it is unset.
    Display* dpy = name != nullptr ? XOpenDisplay(name) : nullptr;
    if (dpy == nullptr) {
        error = std::string("cannot open the display ") + (name != nullptr ? name : "(DISPLAY is not set)");
        return nullptr;
    }
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes attributes{};
    // The whole root window is read, at its size from XGetWindowAttributes.
    XImage* image = XGetWindowAttributes(dpy, root, &attributes) != 0
                        ? XGetImage(dpy, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)
                        : nullptr;
    GdkPixbuf* pixbuf = nullptr;
    if (image == nullptr) {
        error = "cannot read the root window's pixels";
    } else if (image->bits_per_pixel != 32 || image->red_mask != 0xFF0000 || image->green_mask != 0xFF00 ||
               image->blue_mask != 0xFF) {
        error = "the screen's pixels are not 24-bit RGB (" + std::to_string(image->bits_per_pixel) + " bits)";
    } else {
        pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, image->width, image->height);
        guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < image->height; ++y) {
            // X rows are bytes_per_line apart, and the pixbuf's rows are rowstride apart; either
            // may hold padding beyond the pixels.
            const auto* in = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            guchar* out = rows + y * stride;
            for (int x = 0; x < image->width; ++x, out += 3) {
                out[0] = static_cast<guchar>(in[x] >> 16);
                out[1] = static_cast<guchar>(in[x] >> 8);
                out[2] = static_cast<guchar>(in[x]);
            }
        }
    }
    if (image != nullptr)
        XDestroyImage(image);
    // The display is closed on every path once it has been opened.
    XCloseDisplay(dpy);
    return pixbuf;
}

} // namespace

std::optional<Screenshot> Screenshot::Take(const std::string& path, std::string& error)
{
    GdkPixbuf* pixbuf = ReadScreen(error);
    if (pixbuf == nullptr)
        return std::nullopt;
    // Kept for a look after the run; light compression, as it is written
    // on every check of a wait.
    GError* gerror = nullptr;
    // The PNG is written before the shot is returned; a write failure frees the pixbuf and gives
    // no shot.
    if (!gdk_pixbuf_save(pixbuf, path.c_str(), "png", &gerror, "compression", "1", nullptr)) {
        error = "cannot write " + path + ": " + (gerror != nullptr ? gerror->message : "unknown error");
        g_clear_error(&gerror);
        g_object_unref(pixbuf);
        return std::nullopt;
    }
    Screenshot s;
    s.m_image = std::make_shared<Image>();
    s.m_image->pixbuf = pixbuf;
    return s;
}

int Screenshot::Width() const { return m_image ? gdk_pixbuf_get_width(m_image->pixbuf) : 0; }

int Screenshot::Height() const { return m_image ? gdk_pixbuf_get_height(m_image->pixbuf) : 0; }

Rgb Screenshot::At(int x, int y) const
{
    // Pixels outside the picture, or any pixel of an empty shot, give a default Rgb.
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return {};
    GdkPixbuf* pb = m_image->pixbuf;
    // These pixbufs have no alpha, so n_channels is 3 and the first three bytes are red, green and
    // blue.
    const guchar* p = gdk_pixbuf_read_pixels(pb) + y * gdk_pixbuf_get_rowstride(pb) + x * gdk_pixbuf_get_n_channels(pb);
    return {p[0], p[1], p[2]};
}

int Screenshot::CountDark(const Box& box) const
{
    int dark = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (const Rgb c = At(x, y); c.r >= 0 && c.r + c.g + c.b < 3 * 128)
                ++dark;
    return dark;
}

// The box is half-open, with left and top inside and right and bottom outside; the comparison
// stops at the first differing pixel.
bool Screenshot::SameIn(const Screenshot& other, const Box& box) const
{
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (At(x, y) != other.At(x, y))
                return false;
    return true;
}
