#pragma once
// EMF through libemf2svg: the metafile becomes SVG, which MagickCore's own
// renderer draws (no external file is read).

#include <string>

namespace imaging {
bool EmfToSvg(const unsigned char* data, size_t size, std::string& svg, std::string& reason);
} // namespace imaging
