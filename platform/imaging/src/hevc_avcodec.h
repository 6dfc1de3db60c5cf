#pragma once
// An HEVC picture decoded by libavcodec: on one core it takes a good deal
// less time than libde265 for the same, bit-exact samples.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "error.h"
#include "hevc_progress.h"

struct AVFrame;

namespace imaging {

struct AvFrameDeleter {
    void operator()(AVFrame* frame) const;
};
using AvFrame = std::unique_ptr<AVFrame, AvFrameDeleter>;

// The planes of a decoded 4:2:0 picture at 8 to 16 bits a sample (two bytes
// a sample above 8), owned by `frame`.
struct AvHevcPicture {
    AvFrame frame;
    const uint8_t* plane[3] = {};
    std::ptrdiff_t stride[3] = {};
    int width = 0, height = 0; // of the luma plane
    int bits = 0;
};

// Decodes the one picture of `stream` (NAL units, each after its 4-byte
// big-endian size) with `threads` slice threads (0: the calling thread
// alone), refusing one coded larger than `maxPixels` before it is
// allocated. Fails, saying why, when libavcodec is missing or switched
// off (RoadPolicy) or the data is not a 4:2:0 picture it can decode;
// `stream` is left as it was. A picture coded in rows of coding blocks
// (wavefront, as encoders write a single picture) tells `progress` its
// rows as they are decoded; other pictures tell it nothing.
Error DecodeHevcAv(const std::vector<uint8_t>& stream, int threads, uint64_t maxPixels, AvHevcPicture& picture,
                   const HevcProgress& progress = {});

} // namespace imaging
