#pragma once
// SVG drawn by librsvg, from the file's bytes and with no base location: no
// other file or address can be loaded, and a reference to one is refused
// with a text that names it. Text is set with the installed fonts (pango).

#include <string>

#include "error.h"
#include "picture.h"

namespace imaging {
class ProgressRelay;
// The picture's size comes from the document's width and height, else its
// viewBox, else the extent of what it draws; `ping` stops after the size.
Error ReadSvg(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture);
} // namespace imaging
