#pragma once
// LIVP: a ZIP archive holding a still picture (HEIC or JPEG) and a movie.
// The still is read in memory; nothing is unpacked to disk.

#include <string>
#include <vector>

#include "error.h"

namespace imaging {
// Finds the still picture inside the archive and returns its bytes.
Error ExtractLivpStill(const unsigned char* data, size_t size, std::vector<unsigned char>& still);
} // namespace imaging
