#pragma once
// The formats the library reads and writes, by the program's upper-case
// names, and the path each one takes.

#include <string>

namespace imaging {

enum class ReadPath {
    None,     // not an input format
    Magick,   // a MagickCore coder
    Heif,     // libheif (HEIC, HIF, AVIF)
    Raw,      // LibRaw (camera raw)
    Livp,     // the still picture inside a LIVP archive
    Emf,      // libemf2svg, then the SVG renderer
    Pix,      // our own PIX decoder
    Missing,  // no decoder on this system
};

enum class WritePath {
    None,     // not an output format
    Magick,   // a MagickCore coder
    Ico,      // MagickCore's ICO coder, fitted into 256 x 256
    Svg,      // cairo: the raster embedded in an SVG document
    Pdf,      // cairo: one page per frame
    Mat,      // our own MATLAB level-5 writer
    Missing,  // no encoder on this system
};

struct FormatInfo {
    const char* name;       // upper-case name
    ReadPath read;
    WritePath write;
    const char* coder;      // MagickCore coder for the Magick paths
    const char* missing;    // why the format cannot be read or written here
};

// The entry of an upper-case name, or null.
const FormatInfo* FindFormat(const std::string& upperName);
// The entry of a file's extension (any case), or null.
const FormatInfo* FindFormatByPath(const std::string& path);
// Output formats that keep every frame of an animation or multi-page source.
bool HoldsFrames(const std::string& coder);
// Sources whose frames are pages or an animation (others keep their first).
bool SourceFramesArePages(const std::string& coder);
// Coders that may read the same content under each other's extensions.
bool SameFamily(const std::string& detectedCoder, const std::string& expectedCoder);

} // namespace imaging
