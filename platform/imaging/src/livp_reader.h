#pragma once
// LIVP: a ZIP archive holding a still picture (HEIC or JPEG) and a movie.
// The still is read in memory; nothing is unpacked to disk.

#include <string>
#include <vector>

namespace imaging {
// Finds the still picture inside the archive and returns its bytes.
bool ExtractLivpStill(const unsigned char* data, size_t size, std::vector<unsigned char>& still,
                      std::string& reason);
} // namespace imaging
