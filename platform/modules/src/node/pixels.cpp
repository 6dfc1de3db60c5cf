// wkeGetViewDC: a copy of what the off-screen window last drew, kept per
// view until the next call.

#include "exports.h"
#include "view.h"

using namespace node;

void* wkeGetViewDC(wkeWebView view)
{
    if (!IsLiveView(view))
        return nullptr;
    // No surface before the window has first drawn: the caller gets null, not an empty image.
    cairo_surface_t* drawn = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(view->window));
    if (drawn == nullptr)
        return nullptr;
    const int scale = gtk_widget_get_scale_factor(view->window);
    const int width = gtk_widget_get_allocated_width(view->window);
    const int height = gtk_widget_get_allocated_height(view->window);
    if (width <= 0 || height <= 0)
        return nullptr;
    // The copy is remade only when the device-pixel size changes, e.g. 400x300 at scale 2 keeps an
    // 800x600 surface across calls; the returned data stays valid until then or until the view is
    // released.
    cairo_surface_t*& copy = view->pixelsCopy;
    if (copy == nullptr || cairo_image_surface_get_width(copy) != width * scale ||
        cairo_image_surface_get_height(copy) != height * scale) {
        if (copy != nullptr)
            cairo_surface_destroy(copy);
        copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
        cairo_surface_set_device_scale(copy, scale, scale);
    }
    cairo_t* cr = cairo_create(copy);
    // SOURCE replaces instead of blending, so transparent pixels do not keep the previous frame's
    // content.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, drawn, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Flushed so that pending drawing reaches the raw bytes handed out below.
    cairo_surface_flush(copy);
    view->pixels = wkeViewPixels{cairo_image_surface_get_width(copy), cairo_image_surface_get_height(copy),
                                 cairo_image_surface_get_stride(copy), cairo_image_surface_get_data(copy)};
    return &view->pixels;
}
