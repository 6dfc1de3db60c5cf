#include "emf_reader.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <emf2svg.h>

namespace imaging {

Error EmfToSvg(const unsigned char* data, size_t size, std::string& svg) {
    // EMR_HEADER: record type 1 and the " EMF" signature at byte 40.
    if (size < 88 || data[0] != 1 || data[1] || data[2] || data[3] || std::memcmp(data + 40, " EMF", 4) != 0)
        return Error(ErrorCode::Unreadable, "is not an EMF metafile");
    std::vector<char> copy(data, data + size);
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.svgDelimiter = true;
    options.emfplus = true;
    char* out = nullptr;
    size_t length = 0;
    // libemf2svg makes no promise about running on several threads at once.
    static std::mutex lock;
    int ok;
    {
        std::lock_guard<std::mutex> hold(lock);
        ok = emf2svg(copy.data(), copy.size(), &out, &length, &options);
    }
    if (!ok || !out || length == 0) {
        std::free(out);
        return Error(ErrorCode::Unreadable, "cannot be drawn: the EMF metafile is damaged or unsupported");
    }
    svg.assign(out, length);
    std::free(out);
    return {};
}

} // namespace imaging
