#pragma once
// A JPEG file's markers up to its first scan, found as libjpeg finds them:
// bytes between segments that are not a marker are passed over (libjpeg
// warns of them and reads on), so are the fill bytes (FF) before a marker
// and a stuffed FF 00, and the markers without parameters (RSTn, SOI, EOI,
// TEM) have no length field.

#include <cstddef>
#include <cstdint>

namespace imaging {

struct JpegHead {
    uint64_t width = 0, height = 0; // the largest frame header's claim (0: none)
    bool scan = false;              // a start of scan was found
    size_t scanStart = 0;           // where its coded data begins (at most the size)
};

// Reads from just after the start of image (the caller checked FF D8).
JpegHead ReadJpegHead(const unsigned char* data, size_t size);

} // namespace imaging
