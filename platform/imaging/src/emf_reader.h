#pragma once
// EMF through libemf2svg: the metafile becomes SVG, which librsvg draws
// (no external file is read).

#include <string>

#include "error.h"

namespace imaging {
Error EmfToSvg(const unsigned char* data, size_t size, std::string& svg);
} // namespace imaging
