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
    uint32_t id = 0; // of the sequence parameter set
};

// Calls `unit` with the offset and length of each NAL unit of `stream`
// (each after its 4-byte big-endian length, as libheif hands them over)
// until it returns false. False when it did, or a length runs past the end.
bool ForEachNalUnit(const uint8_t* stream, size_t size, const std::function<bool(size_t at, size_t length)>& unit);

// Reads the size from one NAL unit (its two-byte header first). False when
// the unit is no sequence parameter set or ends before the size.
bool ReadCodedSize(const uint8_t* unit, size_t size, CodedSize& coded);

// Checks, before a decoder sees them, every sequence parameter set among
// `stream`'s NAL units (the decoder configuration's and any in the data):
// each must be readable, none may repeat another's id nor code another
// picture size than the first, and that size may not exceed `maxPixels`
// (width times height). With `bareUnits`, no unit may hold a start code
// either, as a decoder that splits the stream at start codes would find
// units hidden inside it. Null when the stream passes, else why not.
const char* CheckParameterSets(const uint8_t* stream, size_t size, uint64_t maxPixels, bool bareUnits);

// The rows of coding blocks of the picture the first sequence parameter
// set among `stream`'s NAL units (as in ForEachNalUnit) describes; 0 when
// that set cannot be read or there is none.
uint32_t CodingBlockRows(const uint8_t* stream, size_t size);

// How the samples of a stream are to be read as colours (ITU-T H.273
// code points), as its video usability information says or, where it says
// nothing, as HEVC infers: limited range and nothing specified.
struct VideoSignal {
    bool fullRange = false;
    uint8_t primaries = 2, transfer = 2, matrix = 2;
};

// Reads the signal from one NAL unit. False when the unit is no sequence
// parameter set or ends before its video usability information does.
bool ReadVideoSignal(const uint8_t* unit, size_t size, VideoSignal& signal);

// The signal of the first sequence parameter set among `stream`'s NAL
// units (as in ForEachNalUnit); false when that set cannot be read or
// there is none.
bool FirstVideoSignal(const uint8_t* stream, size_t size, VideoSignal& signal);

} // namespace imaging
