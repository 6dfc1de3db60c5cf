// The photo road streams a large picture: its rows go from the decoder (or
// a drawing's bands) to the writer through a window of a few rows. Files
// come out byte for byte as when the picture is held whole, whether the
// decoder runs beside the writer or takes turns with it; a drawing as
// MagickCore's road draws it; a damaged file still goes to MagickCore
// with nothing written; a stop leaves nothing; and a uniform 400-megapixel
// PNG converts in memory of its width, within what the road says it holds.

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats.h"
#include "img_convert.h"
#include "jpeg_planes.h"
#include "peak_memory.h"
#include "photo_road.h"
#include "photo_source.h"
#include "roads.h"
#include "support.h"
#include "thread_budget.h"

namespace test {
namespace {

using imaging::Road;

// Every picture that can stream does, while it lives.
struct EveryPictureStreams {
    EveryPictureStreams() { imaging::SetStreamedAbove(0); }
    ~EveryPictureStreams() { imaging::SetStreamedAbove(imaging::kStreamedAbove); }
};

// The cores the budget has idle are held while it lives: a conversion then
// has none beside its own, and its decoder takes turns with its writer.
struct NoCoreToSpare {
    imaging::ExtraThreads held{imaging::ProcessThreads(), imaging::ProcessThreads().Cores()};
};

struct Converted {
    Outcome outcome;
    Bytes file;
    imaging::RoadPlan plan;
};

Converted ConvertOn(const std::string& source, const std::string& target, const Options& options, bool photo = true)
{
    const imaging::RoadPolicyScope roads({.photo = photo});
    WriteFile(target, {});
    imaging::CImgConvert converter;
    Converted converted;
    converted.outcome = ConvertWith(converter, source, target, options);
    converted.plan = converter.LastPlan();
    converted.file = ReadFile(target);
    return converted;
}

// Whether the road streams the file into `format`, as the conversion sets it up.
bool Streams(Bytes file, const std::string& coder, const std::string& format)
{
    imaging::Picture picture;
    if (imaging::OpenPhoto(file, coder, picture))
        return false;
    picture.photo->upright = true;
    return imaging::PhotoRoadStreams(*picture.photo, *imaging::FindFormat(format));
}

// Each tag's progress only goes forward, and the save reaches its end.
void ExpectForwardProgress(const std::vector<Event>& events)
{
    std::map<std::string, double> reached;
    for (const Event& event : events) {
        const double share = event.total ? double(event.done) / event.total : 0;
        EXPECT_GE(share, reached[event.tag]) << event.tag << " went back";
        reached[event.tag] = std::max(share, reached[event.tag]);
    }
    EXPECT_EQ(reached["Save/Image"], 1.0);
}

std::vector<unsigned char> Gray(size_t width, size_t height, int channels)
{
    std::vector<unsigned char> samples;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            samples.push_back(static_cast<unsigned char>((x * 7 + y * 3) & 0xFF));
            if (channels == 2)
                samples.push_back(static_cast<unsigned char>(x % 200 < 100 ? 255 : (y * 5) & 0xFF));
        }
    return samples;
}

struct Case {
    const char* name;
    Bytes file;
    const char* coder;
    const char* format;
    int quality = 90;
    bool standardTables = false;
};

// Taller than the window the writer and the decoder share (on a machine
// of up to 8 cores for the PNG writer's), so that rows take the room of
// rows before them.
std::vector<Case> Cases()
{
    const size_t w = 1000, h = 2000;
    const Bytes jpeg = EncodePixels("JPG", w, h, "RGB", GrainyRgb(w, h, 1));
    const Bytes png = EncodePixels("PNG", w, h, "RGB", GrainyRgb(w, h, 2));
    return {
        {"JPEG to JPG", jpeg, "JPEG", "JPG", 100},
        {"JPEG to JPG at 4:2:0", jpeg, "JPEG", "JPG", 75},
        {"PNG to JPG", png, "PNG", "JPG"},
        {"PNG to JPG with standard tables", png, "PNG", "JPG", 90, true},
        {"PNG with alpha to JPG", MakePicture("PNG", 800, 2000, true), "PNG", "JPG"},
        {"gray PNG to JPG", EncodePixels("PNG", 2500, h, "I", Gray(2500, h, 1)), "PNG", "JPG"},
        {"gray PNG with alpha to JPG", EncodePixels("PNG", 1500, h, "IA", Gray(1500, h, 2)), "PNG", "JPG"},
        {"mirrored JPEG to JPG", MakePicture("JPEG", w, h, false, "2"), "JPEG", "JPG"},
        {"JPEG to PNG", EncodePixels("JPG", 4000, 3000, "RGB", GrainyRgb(4000, 3000, 3)), "JPEG", "PNG"},
        {"mirrored JPEG to PNG", MakePicture("JPEG", 3000, 3000, false, "2"), "JPEG", "PNG"},
        {"gray JPEG to PNG", EncodePixels("JPG", 6000, 4000, "I", Gray(6000, 4000, 1)), "JPEG", "PNG"},
    };
}

TEST(StreamedRows, PicturesComeOutAsWhenHeldWhole)
{
    const std::string folder = NewFolder("streamed");
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const std::string source = folder + "/source." + (std::string(c.coder) == "JPEG" ? "jpg" : "png");
        WriteFile(source, c.file);
        Options options = As(c.format);
        options.quality = c.quality;
        if (c.standardTables)
            imaging::SetPictureHuffmanTables(false);
        EXPECT_FALSE(Streams(c.file, c.coder, c.format));
        const Converted held = ConvertOn(source, folder + "/held." + c.format, options);
        ASSERT_TRUE(held.outcome.ok) << held.outcome.error;
        EXPECT_EQ(held.plan.Next(), Road::Photo) << held.plan.Describe(c.name);
        const EveryPictureStreams streams;
        EXPECT_TRUE(Streams(c.file, c.coder, c.format));
        const Converted streamed = ConvertOn(source, folder + "/streamed." + c.format, options);
        ASSERT_TRUE(streamed.outcome.ok) << streamed.outcome.error;
        EXPECT_EQ(streamed.plan.Next(), Road::Photo) << streamed.plan.Describe(c.name);
        EXPECT_TRUE(streamed.file == held.file) << "the streamed file differs";
        ExpectForwardProgress(streamed.outcome.events);
        {
            const NoCoreToSpare busy;
            const Converted turns = ConvertOn(source, folder + "/turns." + c.format, options);
            ASSERT_TRUE(turns.outcome.ok) << turns.outcome.error;
            EXPECT_TRUE(turns.file == held.file) << "the file written in turns differs";
            ExpectForwardProgress(turns.outcome.events);
        }
        imaging::SetPictureHuffmanTables(true);
    }
}

int MaxDifference(const Pixels& a, const Pixels& b)
{
    int most = a.rgb.size() == b.rgb.size() ? 0 : 255;
    for (size_t i = 0; i < std::min(a.rgb.size(), b.rgb.size()); ++i)
        most = std::max(most, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return most;
}

// A page of transparent and half-transparent shapes, gradients and text,
// wider than a band of rows is high and taller than a few bands.
std::string Page()
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='3200' height='2500'>"
           "<defs><linearGradient id='g'><stop offset='0' stop-color='#e21'/>"
           "<stop offset='1' stop-color='#13c' stop-opacity='0.3'/></linearGradient>"
           "<filter id='b'><feGaussianBlur stdDeviation='40'/></filter></defs>"
           "<rect x='100' y='80' width='3000' height='2300' rx='200' fill='url(#g)'/>"
           "<circle cx='1600' cy='1250' r='900' fill='#2a7' opacity='0.6' filter='url(#b)'/>"
           "<path d='M0 2500 L3200 0' stroke='#000' stroke-width='7.5'/>"
           "<text x='300' y='1900' font-family='DejaVu Sans' font-size='300' fill='#444'>Bands</text></svg>";
}

// A drawing that streams comes out as MagickCore's road draws it whole:
// the same colours and transparency in PNG, the same picture in JPEG.
TEST(StreamedRows, DrawingsComeOutAsDrawnWhole)
{
    const std::string folder = NewFolder("streamed-drawings");
    const std::string page = Page();
    WriteFile(folder + "/page.svg", Bytes(page.begin(), page.end()));
    WriteFile(folder + "/page.emf", MakeEmf(1500, 2600));
    for (const std::string name : {"page.svg", "page.emf"})
        for (const std::string format : {"JPG", "PNG"}) {
            SCOPED_TRACE(name + " to " + format);
            Options options = As(format);
            options.quality = 100;
            const std::string source = folder + "/" + name;
            const Converted whole = ConvertOn(source, source + ".whole." + format, options);
            ASSERT_TRUE(whole.outcome.ok) << whole.outcome.error;
            EXPECT_EQ(whole.plan.Next(), Road::Magick);
            const EveryPictureStreams streams;
            const Converted streamed = ConvertOn(source, source + ".streamed." + format, options);
            ASSERT_TRUE(streamed.outcome.ok) << streamed.outcome.error;
            EXPECT_EQ(streamed.plan.Next(), Road::Photo) << streamed.plan.Describe(name);
            ExpectForwardProgress(streamed.outcome.events);
            const Pixels a = DecodePixels(streamed.file, format), b = DecodePixels(whole.file, format);
            ASSERT_TRUE(a.error.empty() && !a.rgb.empty()) << a.error;
            EXPECT_EQ(a.width, b.width);
            EXPECT_EQ(a.height, b.height);
            EXPECT_LE(MaxDifference(a, b), format == "PNG" ? 0 : 1);
            EXPECT_NEAR(Measure(streamed.file, format).dpi, Measure(whole.file, format).dpi, 0.5);
            if (format == "PNG" && name == "page.svg")
                for (const auto& [x, y] : {std::pair{10L, 10L}, {150L, 100L}, {3050L, 2350L}, {1600L, 1250L}}) {
                    const Rgba p = RgbaAt(streamed.file, format, x, y), q = RgbaAt(whole.file, format, x, y);
                    EXPECT_EQ(p.a, q.a) << x << ", " << y;
                    EXPECT_EQ(p.r, q.r) << x << ", " << y;
                }
        }
}

// A JPEG with garbage at two thirds of its coded data, its end marker in place.
Bytes Garbled()
{
    Bytes garbled = EncodePixels("JPG", 1000, 2000, "RGB", GrainyRgb(1000, 2000, 4));
    for (size_t i = garbled.size() * 2 / 3; i < garbled.size() * 2 / 3 + 64; ++i)
        garbled[i] = static_cast<unsigned char>(i * 37);
    return garbled;
}

// A streamed file the decoder complains of, before the tables' sample is
// read or while the file's rows are written, goes to MagickCore as when it
// is held whole: the same outcome and file in the end (MagickCore reads
// what it can, or fails), and nothing else left in the folder.
TEST(StreamedRows, ADamagedFileGoesToMagickCoreWithNothingWritten)
{
    const struct {
        const char* name;
        Bytes file;
        const char* format;
    } cases[] = {
        // Past the last band the tables' sample reads: found while the file is written.
        {"png cut near its end.png", MakeRgbPng(1000, 2000, Deflate(NoisyRows(1000, 1990))), "JPG"},
        {"png cut in its middle.png", MakeRgbPng(1000, 2000, Deflate(NoisyRows(1000, 1000))), "JPG"},
        {"garbled.jpg", Garbled(), "JPG"},
        {"garbled to png.jpg", Garbled(), "PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = NewFolder("streamed-damaged");
        const std::string source = folder + "/" + c.name;
        WriteFile(source, c.file);
        const Options options = As(c.format);
        const Converted held = ConvertOn(source, folder + "/held." + c.format, options);
        const EveryPictureStreams streams;
        const Converted streamed = ConvertOn(source, folder + "/streamed." + c.format, options);
        EXPECT_EQ(streamed.outcome.ok, held.outcome.ok);
        EXPECT_EQ(streamed.outcome.error, held.outcome.error);
        EXPECT_EQ(streamed.plan.Next(), Road::Magick);
        EXPECT_NE(streamed.plan.Why(Road::Photo).find("the decoder complains"), std::string::npos)
            << streamed.plan.Describe(c.name);
        // MagickCore's PNG files carry the time they were written.
        if (std::string(c.format) == "PNG")
            EXPECT_EQ(DecodePixels(streamed.file, "PNG").rgb, DecodePixels(held.file, "PNG").rgb);
        else
            EXPECT_TRUE(streamed.file == held.file);
        std::vector<std::string> names = {c.name, std::string("held.") + c.format, std::string("streamed.") + c.format};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(ListFolder(folder), names);
    }
}

// A stop while the rows stream, in the tables' sample or in the file's
// rows, with the decoder beside the writer or taking turns with it, ends
// the conversion as cancelled and leaves the reserved file empty.
TEST(StreamedRows, AStopMidStreamLeavesNothing)
{
    const Bytes jpeg = EncodePixels("JPG", 1000, 2000, "RGB", GrainyRgb(1000, 2000, 5));
    const EveryPictureStreams streams;
    for (const bool turns : {false, true})
        for (const auto& [format, tag] :
             {std::pair{"JPG", "Load/Image"}, {"JPG", "Save/Image"}, {"PNG", "Load/Image"}, {"PNG", "Save/Image"}}) {
            SCOPED_TRACE(std::string(format) + ", stopped at " + tag + (turns ? ", in turns" : ""));
            const std::string folder = NewFolder("streamed-stop");
            WriteFile(folder + "/source.jpg", jpeg);
            std::optional<NoCoreToSpare> busy;
            if (turns)
                busy.emplace();
            const Converted stopped =
                ConvertOn(folder + "/source.jpg", folder + "/out." + format, As(format).CancelOn(tag));
            EXPECT_FALSE(stopped.outcome.ok);
            EXPECT_EQ(stopped.outcome.code, ImgErrorCode::Cancelled) << stopped.outcome.error;
            EXPECT_TRUE(stopped.file.empty());
            EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{std::string("out.") + format, "source.jpg"}));
        }
}

// A `side` x `side` PNG of one colour, written a row at a time: its data
// is a megabyte, its picture 1.2 GB.
void WriteUniformPng(const std::string& path, unsigned side, const unsigned char (&rgb)[3])
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<unsigned char> row(size_t(side) * 3);
    for (size_t x = 0; x < side; ++x)
        std::copy_n(rgb, 3, &row[x * 3]);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                     PNG_FILTER_TYPE_BASE);
        // Each row after the first is all zeros.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (unsigned y = 0; y < side; ++y)
            png_write_row(png, row.data());
        png_write_end(png, nullptr);
    } else {
        ADD_FAILURE() << "libpng could not write the picture";
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// What the road says it holds for the file into `format`, streamed.
uint64_t RoadBytes(Bytes file, const std::string& coder, const std::string& format)
{
    imaging::Picture picture;
    if (imaging::OpenPhoto(file, coder, picture))
        return 0;
    picture.photo->upright = true;
    return imaging::PhotoRoadBytes(*picture.photo, *imaging::FindFormat(format), true);
}

TEST(StreamedRows, A400MegapixelPngConvertsInMemoryOfItsWidth)
{
    const std::string folder = NewFolder("streamed-large");
    const unsigned side = 20000;
    const unsigned char colour[3] = {40, 120, 200};
    const std::string source = folder + "/uniform.png", target = folder + "/uniform.jpg";
    WriteUniformPng(source, side, colour);
    const Bytes png = ReadFile(source);
    ASSERT_LT(png.size(), size_t(2 << 20));
    ASSERT_TRUE(Streams(png, "PNG", "JPG"));
    const uint64_t held = RoadBytes(png, "PNG", "JPG");
    WriteFile(target, {});
    const auto peak = MeasurePeakInChild([&] {
        const Outcome outcome = Convert(source, target, As("JPG"));
        return outcome.ok ? std::string("converted") : outcome.error;
    });
    ASSERT_TRUE(peak.has_value()) << "the conversion died";
    std::printf("400 MP PNG to JPG: %ld kB at the peak (the road says %llu kB), %ld ms of processor time\n",
                peak->growthKb, static_cast<unsigned long long>(held / 1024), peak->cpuMs);
    ASSERT_EQ(peak->outcome, "converted");
    EXPECT_LT(peak->growthKb, 500L * 1024 * kPeakAllowance);
    // What the road holds, the file and the libraries' code and state.
    EXPECT_LT(peak->growthKb, long(held / 1024 + png.size() / 1024 + 64 * 1024) * kPeakAllowance);
    size_t width = 0, height = 0;
    const Pixels eighth = JpegEighth(ReadFile(target), width, height);
    ASSERT_TRUE(eighth.error.empty()) << eighth.error;
    EXPECT_EQ(width, side);
    EXPECT_EQ(height, side);
    ASSERT_EQ(eighth.width, side / 8);
    for (const auto& [x, y] : {std::pair<size_t, size_t>{0, 0}, {1249, 1250}, {2499, 2499}, {17, 2400}})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(eighth.rgb[(y * eighth.width + x) * 3 + c], colour[c], 2) << x << ", " << y;
}

} // namespace
} // namespace test
