/*
 * Saves a picture to a file in the format its extension names. GetImageMimeType turns the
 * extension into a MIME type, and GetImageEncoder picks the first writable gdk-pixbuf format that
 * lists that type. The GdkPixbuf overload of SaveImage encodes into a memory buffer and then
 * writes the file in one call. The SBitmap overload copies the picture pixel by pixel into a new
 * RGBA pixbuf, passes it to the other overload, and releases it afterwards.
 */
#include "uikit/image_save.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <memory>

#include "soui/render.h"
#include "text/case.h"
#include "text/convert.h"

namespace SOUI {

namespace {

// gdk-pixbuf's writers that take a quality option.
bool TakesQuality(const std::string& encoder) { return encoder == "jpeg" || encoder == "webp"; }

// A straight-alpha RGBA copy of the picture.
GdkPixbuf* ToPixbuf(SBitmap* image)
{
    const int width = image->Width();
    const int height = image->Height();
    // Eight bits per sample with alpha gives four bytes per pixel; a size that cannot be allocated
    // yields null.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    if (pixbuf == nullptr)
        return nullptr;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    // Rows may be padded, so each row starts at y times the rowstride rather than at y times width
    // times 4.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = image->GetPixel(x, y); // red in the low byte
            guchar* p = pixels + y * stride + x * 4;
            // The colour's bytes, from low to high, become R, G, B, A in memory; for example c =
            // 0x80332211 gives 11 22 33 80, which is red 0x11 and alpha 0x80.
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<guchar>((c >> (8 * i)) & 0xFF);
        }
    }
    return pixbuf;
}

} // namespace

std::wstring GetImageMimeType(const std::wstring& path)
{
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t slash = path.find_last_of(L'/');
    std::wstring extension;
    // The extension counts only when the last dot comes after the last slash, so "/a.b/file" gives
    // an empty extension.
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
        extension = ChangeCaseW(path.substr(dot + 1), 1);
    if (extension == L"jpg" || extension == L"jpeg")
        return L"image/jpeg";
    // For example "photo.PNG" gives "image/png"; the result must then match a format's MIME type
    // exactly.
    return L"image/" + extension;
}

std::string GetImageEncoder(const std::string& mimeType)
{
    std::string encoder;
    GSList* formats = gdk_pixbuf_get_formats();
    // The empty check in the loop condition stops the scan at the first writable format that lists
    // the type.
    for (GSList* item = formats; item != nullptr && encoder.empty(); item = item->next) {
        auto* format = static_cast<GdkPixbufFormat*>(item->data);
        if (!gdk_pixbuf_format_is_writable(format))
            continue;
        // The type vector is a new allocation and is freed after the inner loop, including on the
        // break path; the format list itself is freed once at the end.
        gchar** types = gdk_pixbuf_format_get_mime_types(format);
        for (gchar** type = types; type != nullptr && *type != nullptr; ++type) {
            if (mimeType == *type) {
                // The name is a copy owned by the caller, so it goes into the std::string before
                // g_free.
                gchar* name = gdk_pixbuf_format_get_name(format);
                encoder = name;
                g_free(name);
                break;
            }
        }
        g_strfreev(types);
    }
    g_slist_free(formats);
    return encoder;
}

int SaveImage(GdkPixbuf* bitmap, const std::wstring& path, int quality)
{
    if (bitmap == nullptr || path.empty())
        return IMAGE_SAVE_INVALID_PARAMETER;
    const std::string encoder = GetImageEncoder(UnicodeToUtf8(GetImageMimeType(path)));
    if (encoder.empty())
        return IMAGE_SAVE_UNKNOWN_FORMAT;
    // Out-of-range values are pinned, for example 150 becomes "100" and -5 becomes "0".
    const std::string qualityText = std::to_string(std::clamp(quality, 0, 100));
    char* keys[] = {const_cast<char*>("quality"), nullptr};
    char* values[] = {const_cast<char*>(qualityText.c_str()), nullptr};
    // Only the jpeg and webp writers get the key/value option arrays; every other writer gets null
    // arrays.
    const bool withQuality = TakesQuality(encoder);
    gchar* data = nullptr;
    gsize size = 0;
    // Encoding into memory first means the file is not touched when encoding fails.
    if (!gdk_pixbuf_save_to_bufferv(bitmap, &data, &size, encoder.c_str(), withQuality ? keys : nullptr,
                                    withQuality ? values : nullptr, nullptr))
        return IMAGE_SAVE_WRITE_FAILED;
    const bool written = g_file_set_contents(UnicodeToUtf8(path).c_str(), data, static_cast<gssize>(size), nullptr);
    // The encoded buffer is freed whether or not the write succeeded.
    g_free(data);
    return written ? IMAGE_SAVE_OK : IMAGE_SAVE_WRITE_FAILED;
}

int SaveImage(SBitmap* image, const std::wstring& path, int quality)
{
    if (image == nullptr)
        return IMAGE_SAVE_INVALID_PARAMETER;
    // g_object_unref is the deleter, so the pixbuf is released on every return path.
    std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> pixbuf(ToPixbuf(image), g_object_unref);
    // A failed copy (no pixbuf allocated) is reported as a write failure, not as an invalid
    // parameter.
    if (!pixbuf)
        return IMAGE_SAVE_WRITE_FAILED;
    return SaveImage(pixbuf.get(), path, quality);
}

} // namespace SOUI
