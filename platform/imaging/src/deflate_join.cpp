#include "deflate_join.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace imaging {
namespace {

// What an empty stored block adds after the header's three zero bits and
// the padding: its length and the length's complement.
constexpr uint8_t kEmptyStored[] = {0, 0, 0xFF, 0xFF};

constexpr int kMaxBits = 15;
constexpr uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kLengthOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The stream's bits from the first, each byte's lowest bit first.
class Bits {
public:
    Bits(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // At least 32 bits held; past the end they read as zeros.
    void Refill()
    {
        if (m_held >= 32)
            return;
        if (m_at + 8 <= m_size) {
            // Eight bytes at once; the bits beyond those counted are the
            // stream's own next bits, read again at the next refill.
            uint64_t word;
            std::memcpy(&word, m_data + m_at, sizeof word);
            if constexpr (std::endian::native == std::endian::big)
                word = __builtin_bswap64(word);
            m_hold |= word << m_held;
            m_at += (63 - m_held) >> 3;
            m_held |= 56;
            return;
        }
        for (; m_held <= 56; m_held += 8, ++m_at)
            m_hold |= uint64_t(m_at < m_size ? m_data[m_at] : 0) << m_held;
    }
    // The next `count` bits (up to 32) of those held.
    uint32_t Peek(unsigned count) const { return uint32_t(m_hold & ((uint64_t(1) << count) - 1)); }
    void Drop(unsigned count)
    {
        m_hold >>= count;
        m_held -= count;
    }
    uint32_t Take(unsigned count)
    {
        Refill();
        const uint32_t value = Peek(count);
        Drop(count);
        return value;
    }
    // The position of the next bit, in bits from the start.
    size_t Position() const { return m_at * 8 - m_held; }
    // Goes on at byte `at`.
    void SkipTo(size_t at)
    {
        m_at = at;
        m_hold = 0;
        m_held = 0;
    }
    // Well past the end: a damaged stream stops here (the exact end is checked once).
    bool Overrun() const { return m_at > m_size + 8; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    uint64_t m_hold = 0;
    unsigned m_held = 0;
};

// A canonical Huffman code as a table indexed by the next `bits` bits of
// the stream: each entry its symbol and, above it, its code's length (0:
// no code).
class Code {
public:
    bool Build(const uint8_t* lengths, int symbols)
    {
        std::array<int, kMaxBits + 1> counts{};
        for (int s = 0; s < symbols; ++s)
            ++counts[lengths[s]];
        counts[0] = 0;
        m_bits = 1;
        for (int n = 1; n <= kMaxBits; ++n)
            if (counts[n])
                m_bits = n;
        int left = 1; // codes of the next length still free
        for (int n = 1; n <= kMaxBits; ++n) {
            left = left * 2 - counts[n];
            if (left < 0)
                return false; // over-subscribed
        }
        m_table.assign(size_t(1) << m_bits, 0);
        std::array<uint32_t, kMaxBits + 2> next{};
        for (int n = 1; n <= kMaxBits; ++n)
            next[n + 1] = (next[n] + uint32_t(counts[n])) << 1;
        for (int s = 0; s < symbols; ++s) {
            const int n = lengths[s];
            if (!n)
                continue;
            uint32_t code = next[n]++, reversed = 0;
            for (int i = 0; i < n; ++i, code >>= 1)
                reversed = reversed << 1 | (code & 1);
            for (uint32_t at = reversed; at < m_table.size(); at += 1u << n)
                m_table[at] = uint16_t(n << kLengthShift | s);
        }
        return true;
    }
    // The next symbol (at least 15 bits held), or -1 where the stream holds no code.
    int Decode(Bits& bits) const
    {
        const uint16_t entry = m_table[bits.Peek(unsigned(m_bits))];
        if (!entry)
            return -1;
        bits.Drop(entry >> kLengthShift);
        return entry & ((1 << kLengthShift) - 1);
    }

private:
    static constexpr int kLengthShift = 9;
    std::vector<uint16_t> m_table;
    int m_bits = 1;
};

// The symbols of a Huffman-coded block up to its end, their extra bits skipped.
bool SkipCoded(Bits& stream, const Code& literals, const Code& distances)
{
    Bits bits = stream; // held in registers while the loop runs
    for (;;) {
        bits.Refill();
        if (bits.Overrun())
            return false;
        const int symbol = literals.Decode(bits);
        if (symbol < 256) {
            if (symbol < 0)
                return false;
            continue;
        }
        if (symbol == 256)
            break;
        if (symbol > 285)
            return false;
        bits.Drop(kLengthExtra[symbol - 257]);
        bits.Refill();
        const int distance = distances.Decode(bits);
        if (distance < 0 || distance > 29)
            return false;
        bits.Take(kDistanceExtra[distance]);
    }
    stream = bits;
    return true;
}

bool SkipDynamic(Bits& bits)
{
    const int literalCount = int(bits.Take(5)) + 257, distanceCount = int(bits.Take(5)) + 1;
    const int lengthCodes = int(bits.Take(4)) + 4;
    std::array<uint8_t, 19> codeLengths{};
    for (int i = 0; i < lengthCodes; ++i)
        codeLengths[kLengthOrder[i]] = uint8_t(bits.Take(3));
    Code lengthCode;
    if (literalCount > 286 || distanceCount > 30 || !lengthCode.Build(codeLengths.data(), 19))
        return false;
    std::array<uint8_t, 286 + 30> lengths{};
    for (int i = 0; i < literalCount + distanceCount;) {
        bits.Refill();
        const int symbol = lengthCode.Decode(bits);
        if (symbol < 0 || bits.Overrun())
            return false;
        if (symbol < 16) {
            lengths[size_t(i++)] = uint8_t(symbol);
            continue;
        }
        int repeat;
        uint8_t value = 0;
        if (symbol == 16) {
            if (i == 0)
                return false;
            value = lengths[size_t(i - 1)];
            repeat = 3 + int(bits.Take(2));
        } else {
            repeat = symbol == 17 ? 3 + int(bits.Take(3)) : 11 + int(bits.Take(7));
        }
        if (i + repeat > literalCount + distanceCount)
            return false;
        std::fill_n(lengths.begin() + i, repeat, value);
        i += repeat;
    }
    Code literals, distances;
    return lengths[256] && literals.Build(lengths.data(), literalCount) &&
           distances.Build(lengths.data() + literalCount, distanceCount) && SkipCoded(bits, literals, distances);
}

bool SkipFixed(Bits& bits)
{
    static const auto codes = [] {
        std::array<uint8_t, 288 + 30> lengths{};
        std::fill_n(lengths.begin(), 144, 8);
        std::fill_n(lengths.begin() + 144, 112, 9);
        std::fill_n(lengths.begin() + 256, 24, 7);
        std::fill_n(lengths.begin() + 280, 8, 8);
        std::fill_n(lengths.begin() + 288, 30, 5);
        std::pair<Code, Code> built;
        built.first.Build(lengths.data(), 288);
        built.second.Build(lengths.data() + 288, 30);
        return built;
    }();
    return SkipCoded(bits, codes.first, codes.second);
}

} // namespace

bool MakeJoinable(std::vector<uint8_t>& stream)
{
    Bits bits(stream.data(), stream.size());
    size_t lastHeader = 0;
    for (bool final = false; !final;) {
        lastHeader = bits.Position();
        final = bits.Take(1) != 0;
        const uint32_t type = bits.Take(2);
        bool skipped = false;
        if (type == 0) {
            const size_t at = (bits.Position() + 7) / 8;
            if (at + 4 > stream.size())
                return false;
            const size_t length = size_t(stream[at]) | size_t(stream[at + 1]) << 8;
            const size_t complement = size_t(stream[at + 2]) | size_t(stream[at + 3]) << 8;
            skipped = (length ^ 0xFFFF) == complement && at + 4 + length <= stream.size();
            bits.SkipTo(at + 4 + length);
        } else if (type == 1) {
            skipped = SkipFixed(bits);
        } else if (type == 2) {
            skipped = SkipDynamic(bits);
        }
        if (!skipped || bits.Overrun())
            return false;
    }
    const size_t end = bits.Position();
    if ((end + 7) / 8 != stream.size())
        return false; // something follows the stream
    stream[lastHeader / 8] &= uint8_t(~(1u << (lastHeader % 8)));
    const unsigned unused = unsigned(stream.size() * 8 - end);
    if (unused == 0)
        return true;
    // An empty stored block: its header's three zero bits after the end,
    // then the padding to the byte boundary, then its lengths.
    stream.back() &= uint8_t((1u << (8 - unused)) - 1);
    if (unused < 3)
        stream.push_back(0);
    stream.insert(stream.end(), std::begin(kEmptyStored), std::end(kEmptyStored));
    return true;
}

} // namespace imaging
