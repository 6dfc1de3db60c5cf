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
// The engine's reserved output file, written piece by piece: emptied again
// unless Close succeeds.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    bool Open(const std::string& path, std::string& reason);
    bool Write(const void* data, size_t size);
    // Flushes to disk and closes; false (file emptied) when anything failed.
    bool Close(std::string& reason);
    // Empties and closes the file (a failed or cancelled write).
    void Discard();
    bool Failed() const { return !m_reason.empty(); }
    const std::string& Reason() const { return m_reason; }

private:
    int m_fd = -1;
    std::string m_reason;
};

// True when the text is valid UTF-8.
bool IsValidUtf8(const std::string& text);
// The last component of a path, for messages.
std::string FileNameOf(const std::string& path);

} // namespace imaging
