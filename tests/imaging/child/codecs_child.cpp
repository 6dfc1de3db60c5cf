// Runs conversions through an imaging library opened with dlopen from the
// path given, in a process of its own, and says which libraries the process
// has mapped in between. Arguments: library, temporary folder, then steps:
//   convert <source> <format> <target>   prints "convert ok" or "convert <error text>"
//   mapped <name>                        prints "mapped <name> yes" or "... no"
// (a name is matched against the file names in /proc/self/maps).

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "imaging/img_convert.h"

namespace {

bool Mapped(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, name.size(), name) == 0)
            return true;
    }
    return false;
}

template <class Function>
Function* Find(void* library, const char* name)
{
    auto* found = reinterpret_cast<Function*>(dlsym(library, name));
    if (!found) {
        std::fprintf(stderr, "the library has no %s\n", name);
        std::exit(2);
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s library temporary-folder step...\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    const std::string temporary = argv[2];
    Find<decltype(OnInitMagick)>(library, "OnInitMagick")(temporary.c_str(), temporary.c_str(),
                                                          (temporary + "/Errorlog.txt").c_str());
    auto* create = Find<decltype(CrceateImgConvert)>(library, "CrceateImgConvert");
    auto* release = Find<decltype(ReleaseImgConvert)>(library, "ReleaseImgConvert");
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "mapped" && i + 1 < argc) {
            std::printf("mapped %s %s\n", argv[i + 1], Mapped(argv[i + 1]) ? "yes" : "no");
            i += 1;
        } else if (step == "convert" && i + 3 < argc) {
            IImgConvert* converter = create();
            bool ok = converter->ReadImage(argv[i + 1]);
            if (ok) {
                converter->PrepareAfterRead();
                ok = converter->SetOutputFormat(argv[i + 2]) && converter->WriteImage(argv[i + 3]);
            }
            std::printf("convert %s\n", ok ? "ok" : converter->GetErrorText());
            release(converter);
            i += 3;
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
    }
    return 0;
}
