#pragma once
// Process-wide state of the library: MagickCore's start, its policy, the
// temporary folder and the error log.

#include <string>

namespace imaging {

// Starts MagickCore and fixes the folders, once per process: the first of
// these calls, from whichever thread, decides, and every later one changes
// nothing (false). Temporary files go to the folder named, which becomes
// one only this user can enter (0700); with no name, or when the folder is
// not ours or others may write in it, to a new private folder in the
// system's temporary one. The error log keeps the file name of `errorLog`
// but always lives in the folder actually used ("" for no log).
bool InitMagickEnv(const std::string& tempDir, const std::string& errorLog);
// Starts MagickCore with defaults (a private folder, no log) when nothing
// started it before.
void EnsureMagickEnv();
// MagickCore keeps no pixels on disk, except the pixel file an MPC picture
// is: while one of these lives, its pixel cache may be a file (of at most
// the memory pool's size).
class PixelFileScope {
public:
    PixelFileScope();
    PixelFileScope(const PixelFileScope&) = delete;
    PixelFileScope& operator=(const PixelFileScope&) = delete;
    ~PixelFileScope();
};
// Hands freed picture memory back to the system; the library stays usable.
void ReleaseMagickCaches();
// The folder temporary files go to (no trailing separator).
std::string TempDir();
// Appends one line to the error log, when there is one: a private file of
// this user's, never reached through a link, with the line's control
// characters escaped so that a file name cannot start lines of its own.
void LogError(const std::string& line);
// Writes one line to the program's debug output (standard error when
// BVHEIC_DEBUG_OUTPUT is 1), its control characters escaped.
void LogDebug(const std::string& line);
// `text` with C0 and C1 control characters and DEL written as \xNN / \uNNNN.
std::string EscapeControls(const std::string& text);

} // namespace imaging
