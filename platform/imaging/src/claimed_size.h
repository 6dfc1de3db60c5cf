#pragma once
// What a file's coded data can fill, held against the picture its header
// claims, before any decoder allocates that picture: a few dozen bytes that
// claim 400 megapixels are a damaged (or hostile) file, not a picture. Each
// bound is the densest coding the format allows, made more generous still,
// so that a photo cut short by half still converts what it holds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "error.h"

namespace imaging {

// Checks a PNG, JPEG, WebP, GIF or Photoshop file, or one of raw or
// run-length pixels (by MagickCore's `coder`): a GIF's or WebP animation's
// every frame is held against its own data, and their screen or canvas
// against the limits and against what the frames can fill. Other coders and
// files whose header cannot be read pass, for their decoder to judge.
Error CheckClaimedSize(const unsigned char* data, size_t size, const std::string& coder);

// What a file of frames claims, for what its conversion will hold: frames
// laid on the canvas, each as large as it.
struct FrameClaims {
    uint64_t canvasWidth = 0, canvasHeight = 0; // the GIF screen or WebP canvas, as the file gives it
    uint64_t frames = 0;                        // frames whose header lies within the file
    uint64_t largestFrame = 0;                  // pixels of the largest of them
};
// Measures a GIF or WebP file (animated or not; a still WebP without a
// canvas gives its picture's size as one): false for other coders and for
// a header that cannot be read.
bool MeasureFrames(const unsigned char* data, size_t size, const std::string& coder, FrameClaims& out);

// True when a PNG's bytes end inside a chunk that comes before any picture
// data: a head cut there says nothing of the picture yet.
bool PngEndsBeforePixels(const unsigned char* data, size_t size);

} // namespace imaging
