#pragma once
// Pictures derived from others: a grid of tiles, or an identity ('iden') that
// shows its source turned, mirrored or cropped by its own properties. libheif
// decodes them, but opening a file fails when an identity has no entry among
// the items' places (it has no data of its own, so writers leave it out), and
// a chain of references is followed as deep as the file makes it. The file's
// own boxes say whether such a picture is sound.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "box_header.h"
#include "error.h"
#include "heif_meta.h"

namespace imaging {

class InputFile;

// A picture derived through more pictures than this is refused (libheif
// follows a chain of them one call within another, as deep as it goes).
constexpr int kMostDerivedSteps = 16;

struct DerivedItems {
    // Why the primary picture cannot be made: it is derived from itself,
    // or through more than kMostDerivedSteps pictures.
    Error refused;
    // Every item without a place in the file is an identity, and the
    // primary picture is made of HEVC pictures, grids and identities alone:
    // libheif's complaint that such an item has no data is no fault.
    bool datalessIdentities = false;
};

// Reads the 'meta' box in `data` (the file's first bytes); nothing is
// refused when it cannot be read there.
DerivedItems CheckDerivedItems(const unsigned char* data, size_t size);

// Hands `visit` the header of each top-level box of `file` and where it
// starts, until it answers false or a header does not fit.
void WalkFileBoxes(const InputFile& file, const std::function<bool(size_t at, const BoxHeader& box)>& visit);

// Where the file's first top-level 'meta' box ends, when it is found and
// ends within 16 MiB; else 0.
size_t MetaBoxEnd(const InputFile& file);

// The file's first bytes through the end of its first top-level 'meta' box,
// where that box is found and ends within 16 MiB; else its first 64 KiB.
// `head` holds the file's first bytes already read, if any.
Error ReadThroughMeta(const InputFile& file, std::vector<unsigned char>& head);

// Reads the bytes of `file`; a read past its end fails with `pastTheEnd`
// (the text of the error).
ReadItemBytes FileBytes(const InputFile& file, std::string pastTheEnd);

// The Exif item that describes the primary picture, as libheif hands it
// over (empty when there is none or it cannot be read), from the 'meta' box
// in `data` and the file's bytes through `read`.
std::string PrimaryExifItem(const unsigned char* data, size_t size, const ReadItemBytes& read);

} // namespace imaging
