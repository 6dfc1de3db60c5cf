#pragma once
// MPC is two files: the header at the output path and the raw pixel cache
// beside it ("name.cache"). MagickCore reads and writes both in our
// temporary folder; we place them, never replacing a file the user has.

#include <string>
#include <vector>

#include "error.h"
#include "file_io.h"
#include "picture.h"

namespace imaging {
class ProgressRelay;
// Reads an MPC header together with the pixel file beside `source`.
Error ReadMpcPair(const std::string& source, const std::vector<unsigned char>& header, bool ping, ProgressRelay& relay,
                  Picture& picture);
Error WriteMpcPair(Image* image, ProgressRelay& relay, std::vector<unsigned char>& header,
                   std::vector<unsigned char>& cache);
// The pixel cache's path for an MPC output path.
std::string MpcCachePath(const std::string& target);
// Writes the pair: the pixel file beside `target` (never over a file of
// that name) and the header as `target` itself, each put in place only
// when both are complete. A failure names `target`, the file the user asked for.
Error WriteMpcFiles(const std::string& target, const std::vector<unsigned char>& header,
                    const std::vector<unsigned char>& cache, ProgressRelay& relay, unsigned mode = kNewFileMode);
} // namespace imaging
