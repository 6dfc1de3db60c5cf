#include "fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <magick/MagickCore.h>

#include "magick_env.h"

namespace fuzz {

const std::string& Scratch()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "imaging-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

void StartLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        imaging::InitMagickEnv(Scratch(), "");
        SetMagickResourceLimit(WidthResource, 8192);
        SetMagickResourceLimit(HeightResource, 8192);
        SetMagickResourceLimit(AreaResource, 32ull << 20);
        SetMagickResourceLimit(ListLengthResource, 64);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Scratch(), ignored);
        });
    });
}

} // namespace fuzz
