// Each way our HEVC decoder fails under libheif reaches the user with the
// text it had: libheif makes that text from the decoder's code, subcode and
// reason ("Invalid input: End of data: truncated HEVC data"), so a failure
// handed back under another code reads differently.

#include <gtest/gtest.h>

#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include <functional>
#include <string>
#include <vector>

#include "heif_grid.h"
#include "heif_tamper.h"
#include "hevc_decoder.h"
#include "support.h"

namespace test {
namespace {

using Units = std::vector<std::string>; // NAL units, each without its length

// Reads the HEVC NAL header's first byte, which holds a forbidden bit, a six-bit unit type and the
// top bit of the layer id; shifting right by one and masking with 0x3F leaves the type, and types
// below 32 are slices. An empty unit has no first byte to read.
int Type(const std::string& unit) { return uint8_t(unit[0]) >> 1 & 0x3F; }
bool IsSlice(const std::string& unit) { return Type(unit) < 32; }
// An access unit delimiter in place of each slice: no picture is left.
void DropSlices(Units& units)
{
    // Writing 35 << 1 (70) keeps the forbidden and layer bits at zero and sets the type to 35, an
    // access unit delimiter. The second header byte and the body stay in place, so stream lengths
    // do not change.
    for (std::string& unit : units)
        if (IsSlice(unit))
            unit[0] = char(35 << 1);
}
// The last unit's length one byte longer than the data holds.
void CutShort(std::string& stream)
{
    // Units sit behind 4-byte big-endian lengths, so the last unit's length field starts 4 +
    // length bytes before the end. For a last unit of 300 bytes the field becomes 00 00 01 2D
    // (301), one byte past the data.
    const size_t length = testsupport::SplitNalUnits(stream).back().size();
    const size_t at = stream.size() - 4 - length;
    for (int i = 0; i < 4; ++i)
        stream[at + size_t(i)] = char((length + 1) >> (24 - 8 * i) & 0xFF);
}

// Side of the test picture; the budget in the plugin test is kSide * kSide = 4096 pixels.
constexpr unsigned kSide = 64;

// Bytes cycle through 251 values in steps of 7, so the coded picture is not flat.
std::string SoundPicture()
{
    std::vector<unsigned char> rgb(kSide * kSide * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i * 7 % 251);
    return testsupport::WriteHeifPicture(rgb.data(), kSide, kSide);
}

// A case crafts the sound stream, sets strict decoding and the stop answer, then names the error
// that decode_image must hand back.
struct PluginCase {
    const char* name;
    std::function<void(std::string& stream)> craft; // of a sound picture's stream
    bool stopped = false;                           // a cancel stops the decode
    bool strict = false;
    heif_error_code code;
    heif_suberror_code subcode;
    const char* reason;
};

TEST(HevcDecoderErrors, EachFailureGoesBackToLibheifUnderItsOwnCodeAndReason)
{
    imaging::RegisterHevcDecoder();
    const heif_decoder_plugin& plugin = imaging::HevcDecoderPlugin();
    const std::string sound = testsupport::HevcStream(SoundPicture());
    const PluginCase cases[] = {
        {"sound", [](std::string&) {}, false, true, heif_error_Ok, heif_suberror_Unspecified, "Success"},
        {"cut short", CutShort, false, false, heif_error_Invalid_input, heif_suberror_End_of_data,
         "truncated HEVC data"},
        {"coded larger than the file says",
         [](std::string& s) {
             Units units = testsupport::SplitNalUnits(s);
             for (std::string& unit : units)
                 if (Type(unit) == 33)
                     unit = testsupport::ResizedParameterSet(unit, kSide, 2 * kSide);
             s = testsupport::JoinNalUnits(units);
         },
         false, false, heif_error_Memory_allocation_error, heif_suberror_Security_limit_exceeded,
         "the coded picture is larger than the file says it is"},
        {"no picture",
         [](std::string& s) {
             Units units = testsupport::SplitNalUnits(s);
             DropSlices(units);
             s = testsupport::JoinNalUnits(units);
         },
         false, false, heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "the HEVC data holds no picture"},
        {"slice cut in two, strictly",
         [](std::string& s) {
             Units units = testsupport::SplitNalUnits(s);
             for (std::string& unit : units)
                 if (IsSlice(unit))
                     unit.resize(unit.size() / 2);
             s = testsupport::JoinNalUnits(units);
         },
         false, true, heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "the HEVC data is damaged"},
        {"stopped", [](std::string&) {}, true, false, heif_error_Decoder_plugin_error, heif_suberror_Unspecified,
         imaging::kHevcStopped},
    };
    for (const PluginCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string stream = sound;
        c.craft(stream);
        // The budget matches the sound picture's 64 x 64. The "coded larger" case rewrites type-33
        // units to claim 64 x 128 = 8192 pixels, and it is expected to fail with
        // Security_limit_exceeded.
        const imaging::HevcCodedBudget budget(kSide * kSide);
        // The stop callback answers c.stopped, so only the "stopped" case asks the decoder to end
        // early.
        const imaging::HevcDecodeStop stop([&] { return c.stopped; });
        void* decoder = nullptr;
        ASSERT_EQ(plugin.new_decoder(&decoder).code, heif_error_Ok);
        // Strict decoding is on only for the sound case and the halved slice; the halved slice is
        // expected to fail as damaged under it.
        plugin.set_strict_decoding(decoder, c.strict ? 1 : 0);
        plugin.push_data(decoder, stream.data(), stream.size());
        heif_image* image = nullptr;
        const heif_error error = plugin.decode_image(decoder, &image);
        // The decoder is freed before the checks, so no failing expectation can leave it open.
        plugin.free_decoder(decoder);
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.subcode, c.subcode);
        EXPECT_STREQ(error.message, c.reason);
        // A picture comes back only when the code is Ok, and that picture is released here.
        EXPECT_EQ(image != nullptr, c.code == heif_error_Ok);
        if (image)
            heif_image_release(image);
    }
}

// The craft gets the whole HEIC file rather than its bare stream; the text is the complete message
// the user sees, starting with the file's name.
struct FileCase {
    const char* name;
    std::function<std::string(const std::string& sound)> craft;
    const char* format;
    ImgErrorCode code;
    const char* text;
};

TEST(HevcDecoderErrors, ACrookedHeicReachesTheUserWithTheTextItHad)
{
    const std::string sound = SoundPicture();
    const auto cutShort = [](const std::string& file) { return testsupport::WithCodedData(file, CutShort); };
    const auto noPicture = [](const std::string& file) {
        return testsupport::WithCodedData(file, [](std::string& data) {
            Units units = testsupport::SplitNalUnits(data);
            DropSlices(units);
            data = testsupport::JoinNalUnits(units);
        });
    };
    const auto larger = [](const std::string& file) { return testsupport::WithCodedSize(file, kSide, 2 * kSide); };
    // JPG cases show the decoder's reason alone, while PNG cases show libheif's text, in which the
    // code and subcode come before the reason.
    const FileCase cases[] = {
        // libheif refuses a stream cut short itself before its decoder
        // sees it; the direct road hands it to ours.
        {"cut short, to JPG", cutShort, "JPG", ImgErrorCode::Unreadable,
         "crooked.heic cannot be decoded: truncated HEVC data"},
        {"no picture, to JPG", noPicture, "JPG", ImgErrorCode::Unreadable,
         "crooked.heic cannot be decoded: the HEVC data holds no picture"},
        {"no picture, to PNG", noPicture, "PNG", ImgErrorCode::Unreadable,
         "crooked.heic cannot be decoded: Decoder plugin generated an error: Unspecified: the HEVC data holds no "
         "picture"},
        {"coded larger, to JPG", larger, "JPG", ImgErrorCode::Unreadable,
         "crooked.heic cannot be decoded: the coded picture is larger than the file says it is"},
        {"coded larger, to PNG", larger, "PNG", ImgErrorCode::Unreadable,
         "crooked.heic cannot be decoded: Memory allocation error: Security limit exceeded: the coded picture is "
         "larger than the file says it is"},
    };
    // Each case writes crooked.heic into the same folder, so that name begins every expected text.
    const std::string folder = NewFolder("decoder-errors");
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = folder + "/crooked.heic";
        const std::string crafted = c.craft(sound);
        WriteFile(source, Bytes(crafted.begin(), crafted.end()));
        // The target's extension is the lowercased format.
        const std::string target = folder + "/out." + std::string(c.format == std::string("JPG") ? "jpg" : "png");
        const Outcome outcome = Convert(source, target, As(c.format));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.error, c.text);
        // A refused conversion must leave no output file behind.
        EXPECT_FALSE(Exists(target));
    }
}

} // namespace
} // namespace test
