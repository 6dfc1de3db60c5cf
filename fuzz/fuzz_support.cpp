/*
 * Sets up the fuzz harness: a temporary folder made once per process, an input file written there,
 * and a one-time MagickCore start with a memory pool and size limits. The scratch folder is shared
 * by the input files, the library environment and the cleanup at exit.
 */
#include "fuzz_support.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include <magick/MagickCore.h>

#include "formats.h"
#include "magick_env.h"
#include "picture_limits.h"

namespace fuzz {

const std::string& Scratch()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "imaging-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place and creates the folder; without the folder no input
        // could be written, so the run stops.
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

std::string WriteInput(uint8_t pick, const uint8_t* data, size_t size)
{
    const std::vector<const imaging::FormatInfo*> inputs = imaging::InputFormats();
    // `pick` modulo the number of formats chooses the extension, so every byte value names some
    // format; each call overwrites the same file name.
    std::string extension = inputs[pick % inputs.size()]->name;
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string path = Scratch() + "/input." + extension;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return {};
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written ? path : std::string();
}

void StartLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The pool every conversion reserves from, small enough that what it
        // lets through stays under the fuzzer's memory limit even with the
        // sanitizers' own share; MagickCore takes its limits from it.
        static imaging::MemoryPoolScope pool(448ull << 20);
        imaging::InitMagickEnv(Scratch(), "");
        SetMagickResourceLimit(WidthResource, 8192);
        SetMagickResourceLimit(HeightResource, 8192);
        SetMagickResourceLimit(AreaResource, 32ull << 20);
        SetMagickResourceLimit(ListLengthResource, 64);
        // Registered inside call_once, so the folder is removed only once, at exit.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Scratch(), ignored);
        });
    });
}

} // namespace fuzz
