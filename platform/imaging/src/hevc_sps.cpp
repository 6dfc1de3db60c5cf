#include "hevc_sps.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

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

bool ReadCodedSize(const uint8_t* unit, size_t size, CodedSize& coded)
{
    if (size < 3 || (unit[0] >> 1 & 0x3F) != kSequenceParameterSet)
        return false;
    BitReader bits(unit + 2, size - 2);
    bits.Skip(4); // its video parameter set
    const uint32_t subLayers = bits.Read(3);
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

bool ForEachNalUnit(const uint8_t* stream, size_t size, const std::function<bool(size_t at, size_t length)>& unit)
{
    for (size_t at = 0; at < size;) {
        if (size - at < 4)
            return false;
        const size_t length =
            size_t(stream[at]) << 24 | size_t(stream[at + 1]) << 16 | size_t(stream[at + 2]) << 8 | stream[at + 3];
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
