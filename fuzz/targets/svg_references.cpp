// The check of an SVG document for references to other files, which must
// find every reference librsvg would follow and never read past the text.

#include <string>

#include "fuzz_support.h"
#include "svg_references.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly `size` bytes, so that a read past the end is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)imaging::FindOutsideReference(text.data(), text.size());
    return 0;
}
