// HEVC streams whose parameter sets lie about the picture they code: each is
// refused by both decoders before the decoder sees it (the texts are the
// library's own, not a decoder's), so no picture is allocated for it.

#include <gtest/gtest.h>

#include <libheif/heif.h>

#include <functional>
#include <string>
#include <vector>

#include "heif_grid.h"
#include "heif_tamper.h"
#include "hevc_avcodec.h"
#include "hevc_decoder.h"
#include "support.h"

namespace test {
namespace {

using Units = std::vector<std::string>; // NAL units, each without its length

std::vector<uint8_t> Join(const Units& units)
{
    const std::string stream = testsupport::JoinNalUnits(units);
    return std::vector<uint8_t>(stream.begin(), stream.end());
}

int Type(const std::string& unit) { return uint8_t(unit[0]) >> 1 & 0x3F; }
constexpr int kSps = 33;

struct StreamCase {
    const char* name;
    std::function<void(Units&)> craft; // edits the units of a sound 64 x 64 picture
    const char* refusal;
    bool avcodecOnly = false; // libde265 takes each unit whole
};

// The sound picture's sequence parameter set, and where it stands.
size_t SpsAt(const Units& units)
{
    for (size_t i = 0; i < units.size(); ++i)
        if (Type(units[i]) == kSps)
            return i;
    throw std::runtime_error("no sequence parameter set");
}

std::vector<StreamCase> Cases()
{
    using testsupport::ResizedParameterSet;
    // Before the coded slice, as if in the item's data.
    const auto inData = [](Units& units, const std::string& unit) { units.insert(units.end() - 1, unit); };
    return {
        {"sps-in-data-larger-than-hvcc's",
         [&](Units& u) { inData(u, ResizedParameterSet(u[SpsAt(u)], 8192, 8192, 1)); },
         "the coded picture changes its size"},
        {"two-sps-of-one-id", [&](Units& u) { inData(u, ResizedParameterSet(u[SpsAt(u)], 64, 48)); },
         "the HEVC data holds two sequence parameter sets of one id"},
        {"size-change-after-the-first", [&](Units& u) { inData(u, ResizedParameterSet(u[SpsAt(u)], 64, 32, 2)); },
         "the coded picture changes its size"},
        // The budget is the tile's 64 x 64; one more row of coding blocks.
        {"one-ctu-row-beyond-the-tile", [&](Units& u) { u[SpsAt(u)] = ResizedParameterSet(u[SpsAt(u)], 64, 128); },
         "the coded picture is larger than the file says it is"},
        {"sps-cut-before-its-size", [&](Units& u) { u[SpsAt(u)].resize(14); },
         "the HEVC sequence parameters are damaged"},
        // A start code inside the slice would let libavcodec find units of
        // its own making there.
        {"start-code-inside-a-unit",
         [&](Units& u) { u.back() += std::string("\0\0\1", 3) + ResizedParameterSet(u[SpsAt(u)], 8192, 8192); },
         "the HEVC data holds a start code inside a unit", true},
    };
}

TEST(HevcParameterSets, CraftedStreamsAreRefusedBeforeEitherDecoderAllocates)
{
    std::vector<unsigned char> grey(64 * 64 * 3, 128);
    const Units sound =
        testsupport::SplitNalUnits(testsupport::HevcStream(testsupport::WriteHeifPicture(grey.data(), 64, 64)));
    constexpr uint64_t kTile = 64 * 64;
    {
        // The sound stream passes both.
        std::vector<uint8_t> stream = Join(sound);
        imaging::AvHevcPicture av;
        const imaging::Error why = imaging::DecodeHevcAv(stream, 0, kTile, av);
        EXPECT_FALSE(why) << why.Reason();
        const imaging::HevcCodedBudget budget(kTile);
        imaging::HevcContext context;
        const de265_image* picture = nullptr;
        const imaging::Error error = imaging::DecodeHevc(stream, 0, true, context, picture);
        EXPECT_FALSE(error) << error.Reason();
        EXPECT_NE(picture, nullptr);
    }
    for (const StreamCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        Units units = sound;
        c.craft(units);
        std::vector<uint8_t> stream = Join(units);
        imaging::AvHevcPicture av;
        const imaging::Error why = imaging::DecodeHevcAv(stream, 0, kTile, av);
        EXPECT_TRUE(why);
        EXPECT_EQ(why.Reason(), c.refusal);
        if (c.avcodecOnly)
            continue;
        const imaging::HevcCodedBudget budget(kTile);
        imaging::HevcContext context;
        const de265_image* picture = nullptr;
        const imaging::Error error = imaging::DecodeHevc(stream, 0, true, context, picture);
        EXPECT_EQ(picture, nullptr);
        EXPECT_EQ(error.Code(), imaging::ErrorCode::TooLarge);
        EXPECT_EQ(error.Reason(), c.refusal);
        EXPECT_EQ(context, nullptr) << "the decoder was started";
    }
}

} // namespace
} // namespace test
