#pragma once
// One frame of a GIF or WebP file as its blocks describe it, for the walks
// that measure what a file's data can fill.

#include <cstdint>
#include <functional>

namespace imaging {

struct CodedFrame {
    uint64_t width = 0, height = 0;
    uint64_t coded = 0; // bytes of its coded picture data in the file
};

using FrameVisit = std::function<void(const CodedFrame&)>;

} // namespace imaging
