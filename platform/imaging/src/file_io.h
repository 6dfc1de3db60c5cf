#pragma once
// Whole-file reads and writes at an exact path: the path is never
// interpreted (no patterns, no format prefixes).

#include <string>
#include <vector>

#include "error.h"

namespace imaging {

class ProgressRelay;

// Reads the file; a failure names `path`.
Error ReadWholeFile(const std::string& path, std::vector<unsigned char>& data);
// Replaces the content of `path` (the engine's reserved file) with `size`
// bytes, reporting "Save/" progress and polling for cancellation. On
// failure or cancellation the file is left empty.
Error WriteWholeFile(const std::string& path, const void* data, size_t size, ProgressRelay& relay);
// The engine's reserved output file, written piece by piece: emptied again
// unless Close succeeds.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    Error Open(const std::string& path);
    // False once a write has failed; Failure() says why.
    bool Write(const void* data, size_t size);
    // Flushes to disk and closes; a failure (file emptied) names the file.
    Error Close();
    // Empties and closes the file (a failed or cancelled write).
    void Discard();
    const Error& Failure() const { return m_failure; }

private:
    // The failure of a system call on the file, with its reason.
    Error SystemFailure(const char* what) const;

    int m_fd = -1;
    std::string m_path;
    Error m_failure;
};

// True when the text is valid UTF-8.
bool IsValidUtf8(const std::string& text);
// The last component of a path, for messages.
std::string FileNameOf(const std::string& path);

} // namespace imaging
