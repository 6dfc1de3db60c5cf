#pragma once
// EXIF in TIFF files. MagickCore's TIFF coder stores none of a picture's
// EXIF block, so a TIFF made from a camera's photo lost its date, exposure
// and GPS data, while JPG, PNG and WebP kept them. TIFF holds EXIF as tags
// of its own: the camera tags of the first directory (make, model, date...)
// and directories of their own for the EXIF, GPS and interoperability tags.

#include <string>
#include <vector>

namespace imaging {

// Adds the tags of an EXIF block ("Exif\0\0" + TIFF data, either byte order)
// to the first directory of a classic TIFF file: its camera tags where the
// file has none of its own, and its EXIF, GPS and interoperability
// directories, in the file's byte order. The orientation is not taken: the
// file's own says how its pixels stand (upright once a photo was turned).
// A block without such tags, a malformed block or a file that is not a
// classic TIFF leave the file as it is.
void AddExifToTiff(std::vector<unsigned char>& tiff, const std::string& exif);

} // namespace imaging
