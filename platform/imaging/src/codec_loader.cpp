#include "codec_loader.h"

#include <cerrno>
#include <climits>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <sys/stat.h>

namespace imaging {
namespace {

struct Loaded {
    const CodecTable* table = nullptr;
    std::string failure; // why there is no table
};

// The folder of this library's own file, as the dynamic linker resolved it
// when it loaded the library (absolute even when it was opened by a relative name).
std::string OwnFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OptionalCodecs), &info) || !info.dli_fname)
        return {};
    void* self = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!self)
        return {};
    char origin[PATH_MAX + 1] = {};
    const bool known = dlinfo(self, RTLD_DI_ORIGIN, origin) == 0;
    dlclose(self);
    return known ? origin : "";
}

Loaded Load()
{
    const std::string named = std::string("the optional codecs (") + kCodecModuleFile + ")";
    const std::string folder = OwnFolder();
    if (folder.empty())
        return {nullptr, named + " cannot be found: the imaging library does not know its own folder"};
    const std::string path = folder + "/" + kCodecModuleFile;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 && errno == ENOENT)
        return {nullptr, named + " are not installed"};
    // Never unloaded: pictures and MagickCore keep pointers into it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
        const char* why = dlerror();
        return {nullptr, named + " cannot be loaded (" + (why ? why : "unknown reason") + ")"};
    }
    auto entry = reinterpret_cast<CodecEntry*>(dlsym(module, kCodecEntry));
    const CodecTable* table = entry ? entry() : nullptr;
    if (!table || table->version != kCodecTableVersion)
        return {nullptr, named + " do not belong to this version of the imaging library"};
    return {table, {}};
}

} // namespace

Error OptionalCodecs(const std::string& action, const CodecTable*& codecs)
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = Load(); });
    codecs = loaded.table;
    if (!codecs)
        return Error(ErrorCode::Unsupported, "cannot " + action + ": " + loaded.failure);
    return {};
}

} // namespace imaging
