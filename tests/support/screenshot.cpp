#include "screenshot.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "child_process.h"

using namespace std::chrono_literals;

struct Screenshot::Image {
    GdkPixbuf* pixbuf = nullptr;
    ~Image()
    {
        if (pixbuf != nullptr)
            g_object_unref(pixbuf);
    }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << '(' << c.r << ',' << c.g << ',' << c.b << ')'; }

std::optional<Screenshot> Screenshot::Take(const std::string& path, std::string& error)
{
    const ToolResult shot = RunTool({"import", "-window", "root", path}, 15s);
    if (shot.status != 0) {
        error = "import -window root " + path + " failed (status " + std::to_string(shot.status) + ")";
        return std::nullopt;
    }
    GError* gerror = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &gerror);
    if (pixbuf == nullptr) {
        error = "cannot read " + path + ": " + (gerror != nullptr ? gerror->message : "unknown error");
        g_clear_error(&gerror);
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
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return {};
    GdkPixbuf* pb = m_image->pixbuf;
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

bool Screenshot::SameIn(const Screenshot& other, const Box& box) const
{
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (At(x, y) != other.At(x, y))
                return false;
    return true;
}
