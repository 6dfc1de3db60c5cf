// The planner answers which road a conversion takes and why it passed over
// the others: asked of the converter's plan, not inferred from the output.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixtures.h"
#include "heif_grid.h"
#include "heif_items.h"
#include "img_convert.h"
#include "photo_road.h"
#include "roads.h"
#include "support.h"

namespace test {
namespace {

using imaging::Road;

// A 64 x 48 HEVC picture coded losslessly, with `more` properties of its own.
Bytes SingleHevc(const std::vector<std::string>& more)
{
    // The lossless ramp picture gives the item's data and its hvcC; the hvcC and the 64 x 48 ispe
    // are the first two properties, which the associations below point to by 1-based position.
    const testsupport::CodedPicture coded = testsupport::EncodeLossless(testsupport::RampPlanes(true), {});
    testsupport::HeifFile file;
    file.primaries = {1};
    file.items = {{1, "hvc1", coded.data}};
    file.properties = {coded.hvcC, testsupport::Ispe(64, 48)};
    // The hvcC is associated with the flag true and the ispe with false; each property added below
    // is associated with true.
    testsupport::Associations associations = {{1, true}, {2, false}};
    for (const std::string& property : more) {
        file.properties.push_back(property);
        // The position is read after the push, so it is the new property's 1-based index: with one
        // extra property it is 3.
        associations.push_back({unsigned(file.properties.size()), true});
    }
    // Only item 1 gets associations, so any extra property applies to the one picture.
    file.entries = {{1, associations}};
    const std::string bytes = testsupport::WriteHeifFile(file);
    return Bytes(bytes.begin(), bytes.end());
}

// A HEIF grid of 64 x 64 tiles over grainy RGB, its EXIF orientation set to `orientation`.
Bytes Grid(size_t width, size_t height, int orientation)
{
    const std::vector<unsigned char> rgb = GrainyRgb(width, height, 3);
    testsupport::HeifGridOptions options;
    options.tileWidth = options.tileHeight = 64;
    options.exifOrientation = orientation;
    // The rotation property is written only when the orientation turns the picture, so orientation
    // 1 leaves it out and orientation 6 carries both the EXIF value and the property.
    options.rotationProperty = orientation != 1;
    const std::string file = testsupport::WriteHeifGrid(rgb.data(), width, height, options);
    return Bytes(file.begin(), file.end());
}

// A JPEG with garbage in the middle of its coded data, its end marker in
// place: the decoder complains only once it gets there.
Bytes Garbled()
{
    Bytes garbled = MakePicture("JPEG", 300, 200);
    // Overwrites 64 bytes starting two thirds of the way in, each byte i getting i * 37 cut to 8
    // bits (i = 1000 gives 136); the last third is left alone, so the end marker survives.
    for (size_t i = garbled.size() * 2 / 3; i < garbled.size() * 2 / 3 + 64; ++i)
        garbled[i] = static_cast<unsigned char>(i * 37);
    return garbled;
}

// The first 3000 bytes of a 300 x 200 JPEG, so no end marker is left; this needs the encoded file
// to be longer than 3000 bytes.
Bytes CutShort()
{
    const Bytes whole = MakePicture("JPEG", 300, 200);
    return Bytes(whole.begin(), whole.begin() + 3000);
}

Bytes Cmyk(size_t width, size_t height)
{
    std::vector<unsigned char> inks;
    // Four inks a pixel: the first follows the pixel's index and wraps every 256 pixels (pixel 300
    // gives 44), the other three stay at 40, 90 and 10.
    for (size_t i = 0; i < width * height; ++i)
        inks.insert(inks.end(), {static_cast<unsigned char>(i), 40, 90, 10});
    return EncodePixels("JPG", width, height, "CMYK", inks);
}

// One conversion, the road it must take and the roads it must pass over; cases are written in
// brace order, so the fields' order is the order used in Cases().
struct PlanCase {
    const char* name;
    Bytes file;
    const char* extension;
    const char* output;
    // Zero width means no resize, since only a nonzero width makes the test call Resize.
    unsigned width = 0, height = 0; // a resize
    Road taken;
    // Each road passed over, with a part of its reason.
    std::map<Road, std::string> passed;
    // Left empty, the policy keeps every road on.
    imaging::RoadPolicy policy{};
    bool everyPictureStreams = false; // a drawing of any size is kept for the photo road
};

Bytes Svg()
{
    const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='48'>"
                             "<rect x='8' y='8' width='40' height='30' fill='#2a7'/></svg>";
    return Bytes(text.begin(), text.end());
}

std::vector<PlanCase> Cases()
{
    // Designated initializers switch off one road each and leave the other fields at their
    // defaults.
    const imaging::RoadPolicy photoOff{.photo = false}, directOff{.direct = false};
    // An empty map means no road may be passed over, because the test compares the plan's count of
    // passed roads with the map's size.
    return {
        {"HEIC single", MakeHeif("HEVC", 64, 48), "heic", "JPG", 0, 0, Road::Direct, {}},
        {"HEIC grid", Grid(200, 130, 1), "heic", "JPG", 0, 0, Road::Direct, {}},
        {"HEIC 10-bit", MakeHeif("HEVC", 64, 48, 10), "heic", "JPG", 0, 0, Road::Direct, {}},
        {"HEIC grid turned", Grid(200, 130, 6), "heic", "JPG", 0, 0, Road::Direct, {}},
        {"HEIC with alpha", HeifWithAlpha(64, 48), "heic", "JPG", 0, 0, Road::Libheif, {{Road::Direct, "alpha"}}},
        {"HEIC mirrored",
         SingleHevc({testsupport::Imir(0)}),
         "heic",
         "JPG",
         0,
         0,
         Road::Libheif,
         {{Road::Direct, "a mirror"}}},
        {"HEIC cropped",
         SingleHevc({testsupport::Clap(32, 24, 0, 0)}),
         "heic",
         "JPG",
         0,
         0,
         Road::Libheif,
         {{Road::Direct, "a crop"}}},
        {"AV1", MakeHeif("AV1", 64, 48), "avif", "JPG", 0, 0, Road::Libheif, {{Road::Direct, "item, not HEVC"}}},
        {"HEIC to PNG", MakeHeif("HEVC", 64, 48), "heic", "PNG", 0, 0, Road::Libheif, {{Road::Direct, "JPEG only"}}},
        {"HEIC resized",
         MakeHeif("HEVC", 64, 48),
         "heic",
         "JPG",
         32,
         24,
         Road::Libheif,
         {{Road::Direct, "resized first"}}},
        {"HEIC, direct road off",
         MakeHeif("HEVC", 64, 48),
         "heic",
         "JPG",
         0,
         0,
         Road::Libheif,
         {{Road::Direct, "switched off"}},
         directOff},
        {"JPEG", MakePicture("JPEG", 64, 48), "jpg", "JPG", 0, 0, Road::Photo, {}},
        {"JPEG halved", MakePicture("JPEG", 64, 48), "jpg", "JPG", 32, 24, Road::Photo, {}},
        {"JPEG reduced", MakePicture("JPEG", 64, 48), "jpg", "JPG", 50, 30, Road::Photo, {}},
        {"JPEG enlarged",
         MakePicture("JPEG", 64, 48),
         "jpg",
         "JPG",
         128,
         96,
         Road::Magick,
         {{Road::Photo, "does not make 128 x 96"}}},
        {"JPEG to PNG", MakePicture("JPEG", 64, 48), "jpg", "PNG", 0, 0, Road::Photo, {}},
        {"JPEG to PNG halved", MakePicture("JPEG", 64, 48), "jpg", "PNG", 32, 24, Road::Photo, {}},
        {"JPEG to WebP",
         MakePicture("JPEG", 64, 48),
         "jpg",
         "WEBP",
         0,
         0,
         Road::Magick,
         {{Road::Photo, "JPEG, and PNG from JPEG only"}}},
        {"PNG", MakePicture("PNG", 64, 48), "png", "JPG", 0, 0, Road::Photo, {}},
        {"PNG reduced", MakePicture("PNG", 64, 48), "png", "JPG", 40, 30, Road::Photo, {}},
        {"PNG to PNG",
         MakePicture("PNG", 64, 48),
         "png",
         "PNG",
         0,
         0,
         Road::Magick,
         {{Road::Photo, "PNG from JPEG only"}}},
        {"WebP", MakePicture("WEBP", 64, 48), "webp", "JPG", 0, 0, Road::Photo, {}},
        {"WebP reduced", MakePicture("WEBP", 64, 48), "webp", "JPG", 40, 30, Road::Photo, {}},
        {"CMYK", Cmyk(64, 48), "jpg", "JPG", 0, 0, Road::Magick, {{Road::Photo, "CMYK"}}},
        {"palette", MakePicture("PNG8", 40, 30), "png", "JPG", 0, 0, Road::Magick, {{Road::Photo, "a palette"}}},
        {"16-bit", MakePicture("PNG48", 40, 30), "png", "JPG", 0, 0, Road::Magick, {{Road::Photo, "16 bits"}}},
        {"animation", MakeFrames("WEBP", 20, 10, 2), "webp", "JPG", 0, 0, Road::Magick, {{Road::Photo, "animation"}}},
        {"animated GIF",
         MakeFrames("GIF", 20, 10, 2),
         "gif",
         "JPG",
         0,
         0,
         Road::Magick,
         {{Road::Photo, "GIF content"}}},
        {"cut short", CutShort(), "jpg", "JPG", 0, 0, Road::Magick, {{Road::Photo, "no end marker"}}},
        {"damaged", Garbled(), "jpg", "JPG", 0, 0, Road::Magick, {{Road::Photo, "the decoder complains"}}},
        {"TIFF", MakePicture("TIFF", 40, 30), "tif", "JPG", 0, 0, Road::Magick, {{Road::Photo, "TIFF content"}}},
        {"JPEG, photo road off",
         MakePicture("JPEG", 64, 48),
         "jpg",
         "JPG",
         0,
         0,
         Road::Magick,
         {{Road::Photo, "switched off"}},
         photoOff},
        // A drawing too small to stream is drawn whole when it is read.
        {"SVG drawn whole", Svg(), "svg", "JPG", 0, 0, Road::Magick, {{Road::Photo, "SVG content"}}},
        {"SVG", Svg(), "svg", "JPG", 0, 0, Road::Photo, {}, {}, true},
        {"SVG to PNG", Svg(), "svg", "PNG", 0, 0, Road::Photo, {}, {}, true},
        {"EMF", MakeEmf(64, 48), "emf", "JPG", 0, 0, Road::Photo, {}, {}, true},
        {"SVG to BMP", Svg(), "svg", "BMP", 0, 0, Road::Magick, {{Road::Photo, "JPEG and PNG only"}}, {}, true},
        {"SVG resized", Svg(), "svg", "JPG", 32, 24, Road::Magick, {{Road::Photo, "resized first"}}, {}, true},
        {"SVG, photo road off",
         Svg(),
         "svg",
         "JPG",
         0,
         0,
         Road::Magick,
         {{Road::Photo, "switched off"}},
         photoOff,
         true},
    };
}

// Each case writes its source under its own extension and empties the target first, so a nonempty
// target afterwards shows this conversion wrote it.
TEST(RoadPlan, EachCaseTakesItsRoadAndSaysWhyItPassedTheOthers)
{
    const std::string folder = NewFolder("road-plan");
    for (const PlanCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const std::string source = folder + "/source." + c.extension;
        const std::string target = folder + "/out." + c.output;
        WriteFile(source, c.file);
        WriteFile(target, {});
        imaging::CImgConvert converter;
        Options options = As(c.output);
        if (c.width)
            options.Resize(c.width, c.height);
        Outcome outcome;
        {
            // The policy holds only inside this block; the scope restores the earlier policy when
            // it ends.
            const imaging::RoadPolicyScope roads(c.policy);
            // A threshold of 0 makes drawings of any size stream; it is put back to the default
            // before the block ends so later cases see the usual threshold.
            imaging::SetStreamedAbove(c.everyPictureStreams ? 0 : imaging::kStreamedAbove);
            outcome = ConvertWith(converter, source, target, options);
            imaging::SetStreamedAbove(imaging::kStreamedAbove);
        }
        ASSERT_TRUE(outcome.ok) << outcome.error;
        EXPECT_FALSE(ReadFile(target).empty());
        // The plan of the converter's latest conversion, asked of the converter rather than
        // guessed from the output file.
        const imaging::RoadPlan& plan = converter.LastPlan();
        EXPECT_TRUE(plan.taken);
        // Names are compared rather than road values so a failure prints readable roads, followed
        // by the plan's own one-line account.
        EXPECT_EQ(imaging::RoadName(plan.Next()), std::string(imaging::RoadName(c.taken))) << plan.Describe("source");
        // The counts must match exactly, so a road passed over that the case does not list also
        // fails.
        EXPECT_EQ(plan.passed.size(), c.passed.size()) << plan.Describe("source");
        // The reason need only contain the case's fragment, not equal it.
        for (const auto& [road, why] : c.passed)
            EXPECT_NE(plan.Why(road).find(why), std::string::npos)
                << imaging::RoadName(road) << ": " << plan.Describe("source");
    }
}

TEST(RoadPlan, ThePlanDescribesItselfInOneLine)
{
    // A JPEG that the photo road declines for CMYK, planned with an empty policy argument;
    // untaken, the plan reads "is planned for".
    imaging::RoadFacts facts;
    facts.coder = "JPEG";
    facts.photoDeclines = "CMYK";
    facts.output = "JPG";
    facts.outputJpeg = true;
    imaging::RoadPlan plan = imaging::PlanFor(facts, {});
    EXPECT_EQ(plan.Describe("x.jpg"), "x.jpg is planned for the road Magick (Photo: CMYK)");
    // With the source set to Photo the plan puts the photo road first, even though photoDeclines
    // still holds CMYK.
    facts.source = imaging::RoadFacts::Source::Photo;
    plan = imaging::PlanFor(facts, {});
    ASSERT_EQ(plan.Next(), Road::Photo);
    // PassOn records the reason against the current road and moves the plan on, here to Magick;
    // setting taken then changes "is planned for" to "takes".
    plan.PassOn("the decoder complains: it is damaged");
    plan.taken = true;
    EXPECT_EQ(plan.Describe("x.jpg"), "x.jpg takes the road Magick (Photo: the decoder complains: it is damaged)");
}

TEST(RoadPlan, APolicyScopeGivesThePolicyBefore)
{
    {
        // The outer scope switches off only the direct road.
        const imaging::RoadPolicyScope outer({.direct = false});
        {
            // The inner scope's unnamed fields keep their defaults, so direct reads true inside
            // it: a scope gives its whole policy and does not merge with the outer one.
            const imaging::RoadPolicyScope inner({.photo = false, .avcodec = false});
            EXPECT_TRUE(imaging::RoadPolicy::Current().direct);
            EXPECT_FALSE(imaging::RoadPolicy::Current().photo);
            EXPECT_FALSE(imaging::RoadPolicy::Current().avcodec);
        }
        // When the inner scope ends, the outer policy is back: direct off, photo on again.
        EXPECT_FALSE(imaging::RoadPolicy::Current().direct);
        EXPECT_TRUE(imaging::RoadPolicy::Current().photo);
    }
    // With both scopes gone the default policy holds again.
    EXPECT_TRUE(imaging::RoadPolicy::Current().direct);
}

} // namespace
} // namespace test
