#pragma once
// Whole-file reads and writes at an exact path: the path is never
// interpreted (no patterns, no format prefixes).

#include <string>
#include <vector>

namespace imaging {

class ProgressRelay;

// Reads the file; on failure returns false with a plain-words reason.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& data, std::string& reason);
// Replaces the content of `path` (the engine's reserved file) with `size`
// bytes, reporting "Save/" progress and polling for cancellation. On
// failure or cancellation the file is left empty and reason says why.
bool WriteWholeFile(const std::string& path, const void* data, size_t size, ProgressRelay& relay,
                    std::string& reason);
// True when the text is valid UTF-8.
bool IsValidUtf8(const std::string& text);
// The last component of a path, for messages.
std::string FileNameOf(const std::string& path);

} // namespace imaging
