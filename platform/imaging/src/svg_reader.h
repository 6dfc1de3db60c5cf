#pragma once
// SVG drawn by librsvg, from the file's bytes and with no base location: no
// other file or address can be loaded, and a reference to one is refused
// with a text that names it. Text is set with the installed fonts (pango).

#include <string>

#include "error.h"
#include "picture.h"

namespace imaging {
// The picture's size comes from the document's width and height, else its
// viewBox, else the extent of what it draws; `ping` stops after the size.
// Otherwise the parsed document waits in `picture.photo`, drawn once the
// output is known (whole, or a band of rows at a time).
Error ReadSvg(const unsigned char* data, size_t size, bool ping, Picture& picture);
} // namespace imaging
