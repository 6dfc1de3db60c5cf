#pragma once
// What a file's coded data can fill, held against the picture its header
// claims, before any decoder allocates that picture: a few dozen bytes that
// claim 400 megapixels are a damaged (or hostile) file, not a picture. Each
// bound is the densest coding the format allows, made more generous still,
// so that a photo cut short by half still converts what it holds.

#include <cstddef>
#include <string>

#include "error.h"

namespace imaging {

// Checks a PNG, JPEG, WebP or Photoshop file, or one of raw or run-length
// pixels (by MagickCore's `coder`); other coders and files whose header
// cannot be read pass, for their decoder to judge.
Error CheckClaimedSize(const unsigned char* data, size_t size, const std::string& coder);

// True when a PNG's bytes end inside a chunk that comes before any picture
// data: a head cut there says nothing of the picture yet.
bool PngEndsBeforePixels(const unsigned char* data, size_t size);

} // namespace imaging
