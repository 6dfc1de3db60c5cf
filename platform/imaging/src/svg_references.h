#pragma once
// Finds what an SVG document would load from outside itself: a picture, a
// document or a style sheet named by a path or an address. librsvg, given no
// base location, loads none of them and leaves them out of the drawing
// without a word; this says which one is missing instead.

#include <string>

namespace imaging {
// The first reference to another file, "" when there is none (or the text
// is not well-formed XML, which librsvg then refuses on its own).
std::string FindOutsideReference(const char* text, size_t size);
} // namespace imaging
