#include "hevc_sps.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "byte_order.h"

namespace imaging {
namespace {

constexpr int kSequenceParameterSet = 33;

// The bits of a NAL unit's payload, skipping the bytes (0x03 after two
// zeros) that keep start codes out of it. A read past the end fails for good.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }

    uint32_t Read(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 1 | NextBit();
        return value;
    }
    void Skip(int count)
    {
        for (int i = 0; i < count && m_ok; ++i)
            NextBit();
    }
    // An unsigned Exp-Golomb code; codes beyond 32 bits fail.
    uint32_t ReadUe()
    {
        int zeros = 0;
        while (m_ok && NextBit() == 0)
            if (++zeros > 31) {
                m_ok = false;
                return 0;
            }
        return uint32_t((uint64_t(1) << zeros) - 1 + Read(zeros));
    }
    // A signed Exp-Golomb code.
    int64_t ReadSe()
    {
        const uint32_t code = ReadUe();
        return code & 1 ? int64_t(code / 2) + 1 : -int64_t(code / 2);
    }

private:
    uint32_t NextBit()
    {
        if (m_bit == 0) {
            if (m_at >= m_size) {
                m_ok = false;
                return 0;
            }
            if (m_zeros >= 2 && m_data[m_at] == 3) {
                m_zeros = 0;
                if (++m_at >= m_size) {
                    m_ok = false;
                    return 0;
                }
            }
            m_byte = m_data[m_at++];
            m_zeros = m_byte == 0 ? m_zeros + 1 : 0;
            m_bit = 8;
        }
        --m_bit;
        return m_byte >> m_bit & 1;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    int m_zeros = 0;
    uint8_t m_byte = 0;
    int m_bit = 0;
    bool m_ok = true;
};

} // namespace

namespace {

// Reads a sequence parameter set up to and with its picture size; the
// number of sub-layers it codes is kept for what follows.
bool ReadUpToSize(BitReader& bits, uint32_t& subLayers, CodedSize& coded)
{
    bits.Skip(4); // its video parameter set
    subLayers = bits.Read(3);
    bits.Skip(1);
    // The profile, tier and level: 88 bits of general profile, 8 of level,
    // then what each sub-layer says it carries.
    bits.Skip(96);
    bool profilePresent[8] = {}, levelPresent[8] = {};
    for (uint32_t i = 0; i < subLayers; ++i) {
        profilePresent[i] = bits.Read(1);
        levelPresent[i] = bits.Read(1);
    }
    if (subLayers > 0)
        bits.Skip(2 * int(8 - subLayers));
    for (uint32_t i = 0; i < subLayers; ++i) {
        if (profilePresent[i])
            bits.Skip(88);
        if (levelPresent[i])
            bits.Skip(8);
    }
    const uint32_t id = bits.ReadUe();
    if (bits.ReadUe() == 3)
        bits.Skip(1); // separate colour planes
    const uint32_t width = bits.ReadUe();
    const uint32_t height = bits.ReadUe();
    if (!bits.Ok())
        return false;
    coded = {width, height, id};
    return true;
}

bool IsSequenceParameterSet(const uint8_t* unit, size_t size)
{
    return size >= 3 && (unit[0] >> 1 & 0x3F) == kSequenceParameterSet;
}

void SkipScalingLists(BitReader& bits)
{
    for (int sizeId = 0; sizeId < 4 && bits.Ok(); ++sizeId)
        for (int matrixId = 0; matrixId < 6 && bits.Ok(); matrixId += sizeId == 3 ? 3 : 1) {
            if (!bits.Read(1)) {
                bits.ReadUe(); // taken from another list
                continue;
            }
            const int coefficients = std::min(64, 1 << (4 + (sizeId << 1)));
            if (sizeId > 1)
                bits.ReadSe();
            for (int i = 0; i < coefficients && bits.Ok(); ++i)
                bits.ReadSe();
        }
}

// Skips the short-term reference picture sets, counting the pictures each
// names: a set predicted from the one before is as long as that one says.
bool SkipShortTermSets(BitReader& bits)
{
    const uint32_t sets = bits.ReadUe();
    if (sets > 64)
        return false;
    std::vector<uint32_t> deltas;
    for (uint32_t i = 0; i < sets && bits.Ok(); ++i) {
        if (i != 0 && bits.Read(1)) {
            bits.Skip(1); // the sign of the difference
            bits.ReadUe();
            uint32_t count = 0;
            for (uint32_t j = 0; j <= deltas.back() && bits.Ok(); ++j)
                if (bits.Read(1) || bits.Read(1))
                    ++count;
            deltas.push_back(count);
            continue;
        }
        const uint32_t negative = bits.ReadUe(), positive = bits.ReadUe();
        if (negative > 16 || positive > 16 || negative + positive > 16)
            return false;
        for (uint32_t j = 0; j < negative + positive && bits.Ok(); ++j) {
            bits.ReadUe();
            bits.Skip(1);
        }
        deltas.push_back(negative + positive);
    }
    return bits.Ok();
}

} // namespace

bool ReadCodedSize(const uint8_t* unit, size_t size, CodedSize& coded)
{
    if (!IsSequenceParameterSet(unit, size))
        return false;
    BitReader bits(unit + 2, size - 2);
    uint32_t subLayers = 0;
    return ReadUpToSize(bits, subLayers, coded);
}

namespace {

// Reads a sequence parameter set from its size through the size of its
// coding blocks (log2 of their side); leaves `bits` at the transform sizes.
bool ReadThroughBlockSize(BitReader& bits, uint32_t subLayers, uint32_t& pocBits, uint32_t& blockLog2)
{
    if (bits.Read(1))
        for (int i = 0; i < 4; ++i)
            bits.ReadUe(); // the conformance window
    bits.ReadUe();         // the depths
    bits.ReadUe();
    pocBits = bits.ReadUe() + 4;
    if (pocBits > 16)
        return false;
    for (uint32_t i = bits.Read(1) ? 0 : subLayers; i <= subLayers; ++i)
        for (int n = 0; n < 3; ++n)
            bits.ReadUe(); // the buffering of each sub-layer
    const uint32_t smallest = bits.ReadUe() + 3;
    blockLog2 = smallest + bits.ReadUe();
    return bits.Ok();
}

} // namespace

uint32_t CodingBlockRows(const uint8_t* stream, size_t size)
{
    uint32_t rows = 0;
    ForEachNalUnit(stream, size, [&](size_t at, size_t length) {
        if (!IsSequenceParameterSet(stream + at, length))
            return true;
        BitReader bits(stream + at + 2, length - 2);
        uint32_t subLayers = 0, pocBits = 0, blockLog2 = 0;
        CodedSize coded;
        // Coding blocks are 16 to 64 samples a side.
        if (ReadUpToSize(bits, subLayers, coded) && ReadThroughBlockSize(bits, subLayers, pocBits, blockLog2) &&
            blockLog2 >= 4 && blockLog2 <= 6)
            rows = uint32_t((uint64_t(coded.height) + (1u << blockLog2) - 1) >> blockLog2);
        return false;
    });
    return rows;
}

bool ReadVideoSignal(const uint8_t* unit, size_t size, VideoSignal& signal)
{
    if (!IsSequenceParameterSet(unit, size))
        return false;
    BitReader bits(unit + 2, size - 2);
    uint32_t subLayers = 0, pocBits = 0, blockLog2 = 0;
    CodedSize coded;
    if (!ReadUpToSize(bits, subLayers, coded) || !ReadThroughBlockSize(bits, subLayers, pocBits, blockLog2))
        return false;
    for (int i = 0; i < 4; ++i)
        bits.ReadUe(); // transform sizes and depths
    if (bits.Read(1) && bits.Read(1))
        SkipScalingLists(bits);
    bits.Skip(2); // asymmetric partitions, sample adaptive offset
    if (bits.Read(1)) {
        bits.Skip(8); // PCM depths
        bits.ReadUe();
        bits.ReadUe();
        bits.Skip(1);
    }
    if (!SkipShortTermSets(bits))
        return false;
    if (bits.Read(1)) {
        const uint32_t longTerm = bits.ReadUe();
        if (longTerm > 32)
            return false;
        for (uint32_t i = 0; i < longTerm; ++i)
            bits.Skip(int(pocBits) + 1);
    }
    bits.Skip(2); // temporal motion vectors, strong intra smoothing
    VideoSignal read;
    if (bits.Read(1)) {
        if (bits.Read(1) && bits.Read(8) == 255)
            bits.Skip(32); // the sample aspect ratio
        if (bits.Read(1))
            bits.Skip(1); // overscan
        if (bits.Read(1)) {
            bits.Skip(3); // video format
            read.fullRange = bits.Read(1) != 0;
            if (bits.Read(1)) {
                read.primaries = uint8_t(bits.Read(8));
                read.transfer = uint8_t(bits.Read(8));
                read.matrix = uint8_t(bits.Read(8));
            }
        }
    }
    if (!bits.Ok())
        return false;
    signal = read;
    return true;
}

bool FirstVideoSignal(const uint8_t* stream, size_t size, VideoSignal& signal)
{
    bool found = false;
    ForEachNalUnit(stream, size, [&](size_t at, size_t length) {
        if (!IsSequenceParameterSet(stream + at, length))
            return true;
        found = ReadVideoSignal(stream + at, length, signal);
        return false;
    });
    return found;
}

bool ForEachNalUnit(const uint8_t* stream, size_t size, const std::function<bool(size_t at, size_t length)>& unit)
{
    for (size_t at = 0; at < size;) {
        if (size - at < 4)
            return false;
        const size_t length = Be32(stream + at);
        at += 4;
        if (length > size - at || !unit(at, length))
            return false;
        at += length;
    }
    return true;
}

const char* CheckParameterSets(const uint8_t* stream, size_t size, uint64_t maxPixels, bool bareUnits)
{
    const char* refused = nullptr;
    std::optional<CodedSize> first;
    // By id: a copy of a set (some encoders repeat them in the data) is
    // harmless, another set under the same id replaces it mid-stream.
    std::map<uint32_t, std::string_view> sets;
    ForEachNalUnit(stream, size, [&](size_t at, size_t length) {
        const uint8_t* unit = stream + at;
        if (bareUnits)
            for (size_t i = 2; i < length && !refused; ++i)
                if (unit[i] <= 2 && unit[i - 1] == 0 && unit[i - 2] == 0)
                    refused = "the HEVC data holds a start code inside a unit";
        if (refused || length < 1 || (unit[0] >> 1 & 0x3F) != kSequenceParameterSet)
            return !refused;
        const std::string_view bytes(reinterpret_cast<const char*>(unit), length);
        CodedSize coded;
        if (!ReadCodedSize(unit, length, coded))
            refused = "the HEVC sequence parameters are damaged";
        else if (const auto [seen, added] = sets.emplace(coded.id, bytes); !added && seen->second != bytes)
            refused = "the HEVC data holds two sequence parameter sets of one id";
        else if (first && (coded.width != first->width || coded.height != first->height))
            refused = "the coded picture changes its size";
        else if (uint64_t(coded.width) * coded.height > maxPixels)
            refused = "the coded picture is larger than the file says it is";
        first = first.value_or(coded);
        return !refused;
    });
    return refused;
}

} // namespace imaging
