#pragma once
// File reads and writes at an exact path: the path is never interpreted
// (no patterns, no format prefixes).

#include <string>
#include <vector>

#include "error.h"

namespace imaging {

class ProgressRelay;

// A source file open for reading in parts, so that measuring a picture
// reads its head and what the decoder asks for, not the whole file.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Only a regular, non-empty file of at most 2 GB opens; a failure names `path`.
    Error Open(const std::string& path);
    // The size when it was opened.
    size_t Size() const { return m_size; }
    // Its permission bits when it was opened.
    unsigned Mode() const { return m_mode; }
    // Reads `size` bytes at `offset`, all within Size().
    Error ReadAt(size_t offset, void* data, size_t size) const;
    // Extends `head` (the file's first bytes, as an earlier call left them)
    // to its first min(size, Size()) bytes, reading only what it lacks.
    Error ReadHead(size_t size, std::vector<unsigned char>& head) const;

private:
    int m_fd = -1;
    size_t m_size = 0;
    unsigned m_mode = 0;
    std::string m_path;
};

// The permissions a new file is created with (before the umask).
inline constexpr unsigned kNewFileMode = 0666;
// The permissions of an output made from a source with `sourceMode`: its
// read and write bits, so that a private photo gives a private result, and
// never more than a new file; the owner may always read and change it.
unsigned OutputMode(unsigned sourceMode);

// Reads the file; a failure names `path`.
Error ReadWholeFile(const std::string& path, std::vector<unsigned char>& data);
// Writes `size` bytes as the file `path` (the engine's reserved file),
// reporting "Save/" progress and polling for cancellation. On failure or
// cancellation `path` is left as it was.
Error WriteWholeFile(const std::string& path, const void* data, size_t size, ProgressRelay& relay,
                     unsigned mode = kNewFileMode);

// How a finished file takes its name.
enum class Placement {
    Replace, // over the engine's empty reservation (or where no file is)
    Create,  // only where no file of that name exists
};

// An output file, written piece by piece into an unnamed file in the
// target's folder (a hidden temporary name there where the file system has
// no unnamed files). It takes the target's name in one step only when it
// is complete and on disk, so a crash, a kill or a power cut leaves the
// target as it was. A target that holds anything is never replaced.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    // The file is created with `mode` under the umask. With a relay, the
    // file takes its name only through it: not once its conversion stopped.
    Error Open(const std::string& path, Placement placement = Placement::Replace, unsigned mode = kNewFileMode,
               ProgressRelay* relay = nullptr);
    // False once a write has failed; Failure() says why.
    bool Write(const void* data, size_t size);
    // Flushes to disk; the file is not in place yet.
    Error Flush();
    // Puts the flushed file in place and closes it; after a failure (or a
    // stop, Cancelled) the target is as it was.
    Error Place();
    // Flush and Place.
    Error Close();
    // Drops the file (a failed or cancelled write); the target is untouched.
    void Discard();
    const Error& Failure() const { return m_failure; }

private:
    // The failure of a system call on the file, with its reason.
    Error SystemFailure(const char* what) const;
    // Fails unless the target is missing or an empty regular file.
    Error CheckTarget() const;
    // Creates a hidden name of the folder for the file; false when none could be made.
    bool MakeTemporary(bool link);

    int m_fd = -1;
    int m_folder = -1;
    std::string m_path;
    std::string m_name;           // the target's name in m_folder
    std::string m_temporary;      // the file's hidden name while it has one
    bool m_temporaryTold = false; // the relay's monitor was told of it
    Placement m_placement = Placement::Replace;
    ProgressRelay* m_relay = nullptr;
    unsigned m_mode = kNewFileMode;
    bool m_flushed = false;
    Error m_failure;
};
// Writes all `size` bytes into an open file with "Save/" progress and cancellation.
Error WriteAll(OutputFile& file, const void* data, size_t size, ProgressRelay& relay);

// True when the text is valid UTF-8.
bool IsValidUtf8(const std::string& text);
// The last component of a path, for messages.
std::string FileNameOf(const std::string& path);

} // namespace imaging
