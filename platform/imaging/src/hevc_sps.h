#pragma once
// The picture size an HEVC stream codes, read from its sequence parameters
// before anything is decoded: the decoder allocates its pictures at that
// size, whatever the file's boxes say.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace imaging {

struct CodedSize {
    uint32_t width = 0, height = 0;
};

// Calls `unit` with the offset and length of each NAL unit of `stream`
// (each after its 4-byte big-endian length, as libheif hands them over)
// until it returns false. False when it did, or a length runs past the end.
bool ForEachNalUnit(const uint8_t* stream, size_t size, const std::function<bool(size_t at, size_t length)>& unit);

// Reads the size from one NAL unit (its two-byte header first). False when
// the unit is no sequence parameter set or ends before the size.
bool ReadCodedSize(const uint8_t* unit, size_t size, CodedSize& coded);

// The largest size the sequence parameter sets among `stream`'s NAL units
// code, as width times height; 0 when none could be read.
uint64_t LargestCodedPicture(const uint8_t* stream, size_t size);

} // namespace imaging
