#pragma once
// Small files of the formats MagickCore cannot write, built byte by byte.

#include <string>
#include <utility>
#include <vector>

#include "support.h"

namespace test {

// Integers written into a file's bytes, least or most significant first.
void Le32(Bytes& out, uint32_t v);
void Be32(Bytes& out, uint32_t v);
// A PNG chunk: its length, type, content and CRC.
void PngChunk(Bytes& out, const char* type, const Bytes& body);

Bytes MakeTim(size_t width, size_t height); // PSX TIM, 16-bit direct colour
Bytes MakeSct(size_t width, size_t height); // Scitex CT, RGB
Bytes MakePix(size_t width, size_t height); // Alias PIX, 24-bit runs
Bytes MakeEmf(size_t width, size_t height); // EMF: header, one rectangle, end
Bytes MakeDng(size_t width, size_t height); // minimal uncompressed Bayer DNG
Bytes MakeXcf(size_t width, size_t height); // GIMP XCF with one RGBA layer of tiles
// An 8-bit RGB PNG of `width` x `height` whose one pixel-data chunk holds
// `stream`, whether or not it fills the picture.
Bytes MakeRgbPng(uint32_t width, uint32_t height, const Bytes& stream);
// `rows` rows of RGB noise of eight levels as a PNG's data holds them, each
// after its filter byte (none), and the same deflated into a zlib stream.
Bytes NoisyRows(unsigned width, unsigned rows);
Bytes Deflate(const Bytes& raw);
// A PNG whose header claims any size, with one tiny pixel-data chunk: a
// file of a few bytes that asks the decoder for a huge picture.
Bytes MakePngClaiming(uint32_t width, uint32_t height);
// A LIVP archive written at `path`: the still picture and a movie stand-in.
void MakeLivp(const std::string& path, const Bytes& still, const std::string& stillName);
// A Type-1 font of the system (binary PFB), or empty when none is installed.
Bytes SystemPfb();
// The ASCII (PFA) form of a PFB font.
Bytes PfbToPfa(const Bytes& pfb);

// Files whose headers claim far more than their data holds, and their sound
// kin made by the same builders.
// A sound 16 x 16 JPEG by MagickCore whose frame header says `width` x
// `height`, with `afterFrame` (a stray 00, a marker without parameters such
// as FF D0) right after that header.
Bytes MakeJpegClaiming(uint16_t width, uint16_t height, const Bytes& afterFrame = {});
// A GIF of two frames on a 1 x 1 screen: one pixel, then a frame claiming
// `width` x `height` over `lzwBytes` bytes of codes.
Bytes MakeGifWithLargeFrame(uint16_t width, uint16_t height, size_t lzwBytes);
// A looping GIF animation of `frames` frames of one pixel each on a logical
// screen of `width` x `height`.
Bytes MakeGifOnScreen(uint16_t width, uint16_t height, size_t frames);
// A WebP file of the given chunks (type, content), each padded to an even
// length.
Bytes MakeRiffWebp(const std::vector<std::pair<std::string, Bytes>>& chunks);
// An animated WebP of `frames` lossless frames of one pixel each on a
// canvas of `width` x `height`.
Bytes MakeWebpOnCanvas(uint32_t width, uint32_t height, size_t frames);

} // namespace test
