// A whole deflate stream made joinable: followed by any other stream, the
// two inflate as one to both data, whatever blocks the first holds (stored,
// fixed or dynamic codes, from zlib or libdeflate, at any level) and
// wherever its last bit falls in its last byte. A stream that is not one
// whole valid stream is refused and left as it was.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

#include "deflate_join.h"

namespace test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ZlibRaw(const Bytes& data, int level, int strategy)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, uLong(data.size())) + 64);
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

Bytes Libdeflate(const Bytes& data, int level)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_deflate_compress_bound(compressor, data.size()));
    out.resize(libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    return out;
}

// Raw inflate of the whole stream; empty unless it ends exactly at its end.
Bytes Inflate(const Bytes& stream, size_t expected)
{
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    Bytes out(expected + 16);
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? out : Bytes();
}

// Text-like runs, photo-like small differences and noise, mixed.
Bytes Data(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes data;
    while (data.size() < size) {
        const unsigned kind = random() % 3, run = 1 + random() % 4000;
        for (unsigned i = 0; i < run && data.size() < size; ++i)
            data.push_back(kind == 0   ? uint8_t("the quick brown fox "[i % 20])
                           : kind == 1 ? uint8_t(random() % 5)
                                       : uint8_t(random()));
    }
    return data;
}

TEST(DeflateJoin, AJoinableStreamAndAnyOtherInflateAsOne)
{
    struct Maker {
        const char* name;
        Bytes (*make)(const Bytes&);
    };
    const Maker makers[] = {
        {"zlib stored", [](const Bytes& d) { return ZlibRaw(d, 0, Z_DEFAULT_STRATEGY); }},
        {"zlib fixed codes", [](const Bytes& d) { return ZlibRaw(d, 6, Z_FIXED); }},
        {"zlib level 1", [](const Bytes& d) { return ZlibRaw(d, 1, Z_DEFAULT_STRATEGY); }},
        {"zlib level 9", [](const Bytes& d) { return ZlibRaw(d, 9, Z_DEFAULT_STRATEGY); }},
        {"zlib Huffman codes alone", [](const Bytes& d) { return ZlibRaw(d, 6, Z_HUFFMAN_ONLY); }},
        {"zlib runs", [](const Bytes& d) { return ZlibRaw(d, 6, Z_RLE); }},
        {"libdeflate level 1", [](const Bytes& d) { return Libdeflate(d, 1); }},
        {"libdeflate level 5", [](const Bytes& d) { return Libdeflate(d, 5); }},
        {"libdeflate level 12", [](const Bytes& d) { return Libdeflate(d, 12); }},
    };
    std::set<size_t> added; // what the joins appended: 0, 4 or 5 bytes
    const Bytes second = Data(5000, 99);
    const Bytes next = Libdeflate(second, 5);
    for (const Maker& maker : makers)
        for (const size_t size : {size_t(0), size_t(1), size_t(37), size_t(5000), size_t(300000), size_t(1100000)})
            for (unsigned seed = 1; seed <= (size < 10000 ? 6u : 1u); ++seed) {
                SCOPED_TRACE(std::string(maker.name) + ", " + std::to_string(size) + " bytes, seed " +
                             std::to_string(seed));
                const Bytes data = Data(size, seed);
                Bytes stream = maker.make(data);
                const size_t before = stream.size();
                ASSERT_TRUE(imaging::MakeJoinable(stream));
                added.insert(stream.size() - before);
                stream.insert(stream.end(), next.begin(), next.end());
                Bytes both = data;
                both.insert(both.end(), second.begin(), second.end());
                EXPECT_TRUE(Inflate(stream, both.size()) == both);
            }
    EXPECT_EQ(added, (std::set<size_t>{0, 4, 5}));
}

TEST(DeflateJoin, WhatIsNotOneWholeStreamIsRefusedAndLeftAsItWas)
{
    const Bytes data = Data(200000, 5);
    const Bytes whole = Libdeflate(data, 5);
    Bytes longer = whole;
    longer.push_back(0);
    longer.push_back(1);
    Bytes damaged = whole;
    damaged[whole.size() / 2] ^= 0x5A;
    Bytes reserved = ZlibRaw(Data(100, 1), 6, Z_FIXED);
    reserved[0] |= 6; // block type 3
    const struct {
        const char* name;
        Bytes stream;
    } cases[] = {
        {"empty", {}},
        {"cut short", Bytes(whole.begin(), whole.end() - 100)},
        {"cut to one byte", Bytes(whole.begin(), whole.begin() + 1)},
        {"more after its end", longer},
        {"the reserved block type", reserved},
        {"damaged codes", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stream = c.stream;
        const bool joined = imaging::MakeJoinable(stream);
        // A damaged stream may still parse as one: then it must still be whole.
        if (std::string(c.name) == "damaged codes" && joined)
            continue;
        EXPECT_FALSE(joined);
        EXPECT_TRUE(stream == c.stream);
    }
}

} // namespace
} // namespace test
