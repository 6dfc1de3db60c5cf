#pragma once
// The formats the library reads and writes, by the program's upper-case
// names: the path each one takes and every fact the conversion asks about a
// format. Facts about content (family, photo group, frames) are looked up by
// the coder that decoded it.

#include <string>
#include <vector>

namespace imaging {

enum class ReadPath {
    None,    // not an input format
    Magick,  // a MagickCore coder, chosen by the content within the family
    Heif,    // libheif (HEIC, HIF, AVIF)
    Raw,     // LibRaw (camera raw)
    Livp,    // the still picture inside a LIVP archive
    Emf,     // libemf2svg, then librsvg
    Svg,     // librsvg, with no base location
    Pix,     // our own PIX decoder
    Mpc,     // MagickCore's MPC coder, with the pixel file beside the header
    Missing, // no decoder on this system
};

enum class WritePath {
    None,    // not an output format
    Magick,  // a MagickCore coder
    Svg,     // cairo: the raster embedded in an SVG document
    Pdf,     // cairo: one page per frame
    Mat,     // our own MATLAB level-5 writer
    Mpc,     // MagickCore's MPC coder: a header and a pixel file beside it
    Missing, // no encoder on this system
};

// What the output quality setting means.
enum class Quality {
    Default, // nothing: the coder's default (for PNG zlib level 7, adaptive filtering)
    Lossy,   // the compression quality
};

// What a picture with several frames keeps: as a source, after reading;
// as an output, only All writes more than the first.
enum class Frames {
    First,   // layers and pyramid levels: the first stands for the file
    All,     // pages or an animation, coalesced
    Largest, // icon sizes: the largest
    Flatten, // layers merged into one picture
};

// How much transparency an output format holds.
enum class Alpha {
    None,   // none: the picture is laid on white
    Binary, // a pixel is either transparent or opaque (a palette's transparent entry)
    Full,   // every level
};

struct FormatInfo {
    const char* name; // upper-case name
    ReadPath read = ReadPath::None;
    WritePath write = WritePath::None;
    const char* coder = nullptr;   // MagickCore coder for the Magick paths
    const char* missing = nullptr; // why the format cannot be read or written here
    // Coders that may read one another's content; null: only its own.
    const char* family = nullptr;
    // A raster format phones, cameras and web pages save under one another's
    // extension: content of one is read whatever photo extension it has.
    bool photo = false;
    Frames frames = Frames::First;
    Quality quality = Quality::Default;
    // Largest side the format holds (0: no limit); larger pictures are fitted.
    unsigned maxSide = 0;
    // Takes the HEVC decoder's YCbCr planes straight (the main road).
    bool takesPlanes = false;
    // The coder reports the file's row order as the orientation, with the
    // rows already put upright: there is nothing to turn.
    bool rowOrderAsOrientation = false;
    // The coder reads past the picture's last byte (ART reads each row's
    // padding even when it is empty): at the end of a memory blob that read
    // is end-of-file, so the blob gets one spare byte the coder ignores.
    bool readsPastEnd = false;
    // What the output keeps of transparency. Anything less than all of it
    // is laid on white before writing (AlphaRule), so that a picture looks
    // the same in every format; left as it is, the coders would show the
    // hidden colour of transparent pixels (often black, or any colour).
    Alpha alpha = Alpha::None;
};

// The entry of an upper-case name, or null.
const FormatInfo* FindFormat(const std::string& upperName);
// Every format that is an input, readable here or not, in table order.
std::vector<const FormatInfo*> InputFormats();
// The entry of a file's extension (any case), or null.
const FormatInfo* FindFormatByPath(const std::string& path);
// The entry that describes content decoded by `coder` (a MagickCore coder or
// a name our decoders give, "HEIC", "PIX"), or null.
const FormatInfo* FindFormatByCoder(const std::string& coder);
// True when the coder's content belongs to the photo group.
bool InPhotoGroup(const std::string& coder);
// Coders that may read the same content under each other's extensions.
bool SameFamily(const std::string& detectedCoder, const std::string& expectedCoder);
// Families whose files are saved under one another's extension (an icon that
// is a bare PNG, as browsers accept): content of one is read by its own
// coder under the other's extension.
bool SiblingFamilies(const std::string& detectedCoder, const std::string& expectedCoder);
// The coder for Windows icon or cursor content ("ICO", "CUR"), "" for other content.
std::string DetectIcon(const unsigned char* data, size_t size);

} // namespace imaging
