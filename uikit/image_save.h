#pragma once
// Writing a picture to a file in the format its name asks for: the MIME
// type comes from the file name's extension, the writer from gdk-pixbuf's
// formats that can save that type. Results are the imaging call's codes.

#include <string>

typedef struct _GdkPixbuf GdkPixbuf;

namespace SOUI {

class SBitmap;

inline constexpr int IMAGE_SAVE_OK = 0;
inline constexpr int IMAGE_SAVE_INVALID_PARAMETER = 2; // no picture or no path
inline constexpr int IMAGE_SAVE_WRITE_FAILED = 7;      // encoding or writing the file failed
inline constexpr int IMAGE_SAVE_UNKNOWN_FORMAT = 13;   // no writer for the name's type

// "image/jpeg" for .jpg and .jpeg, otherwise "image/" and the extension
// without its dot (lower case); "image/" for a name without one.
std::wstring GetImageMimeType(const std::wstring& path);
// The gdk-pixbuf format that writes the MIME type ("jpeg", "png", ...);
// empty when none can.
std::string GetImageEncoder(const std::string& mimeType);

// Writes the picture in the path's format; `quality` (0 to 100, clamped) is
// the JPEG and WebP quality and unused by the other formats. The file is
// replaced whole or not at all: a failed save leaves it as it was.
int SaveImage(SBitmap* image, const std::wstring& path, int quality);
int SaveImage(GdkPixbuf* bitmap, const std::wstring& path, int quality);

} // namespace SOUI
