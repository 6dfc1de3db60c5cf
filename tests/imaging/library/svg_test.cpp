// SVG input drawn by librsvg: files of the kinds real packages ship (text,
// compact path data, deep groups, a viewBox alone, embedded pictures), each
// converted by the library and compared with rsvg-convert's drawing of the
// same file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <magick/MagickCore.h>

#include "fixtures.h"
#include "peak_memory.h"
#include "support.h"

namespace test {
namespace {

// One document of the table: `name` is the trace label and the stem of the .svg file and of both
// PNG drawings made from it.
struct SvgCase {
    const char* name;
    std::string text;
};

// Wraps `body` in an svg root that declares the SVG and xlink namespaces; `size` is pasted into
// the root's attributes as it stands, so it can hold width and height, a viewBox alone, or be
// empty.
std::string Document(const std::string& size, const std::string& body)
{
    return "<?xml version='1.0' encoding='UTF-8'?>\n<svg xmlns='http://www.w3.org/2000/svg' "
           "xmlns:xlink='http://www.w3.org/1999/xlink' " +
           size + ">" + body + "</svg>\n";
}

// Each of the `depth` groups shifts by (0.25, 0.125) and carries an opacity just below 1. At 120
// levels the rectangle moves by 30 x 15, so it spans 34..64 by 19..39 on the 80 x 60 page of
// "nested-groups".
std::string DeepGroups(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<g transform='translate(0.25 0.125)' opacity='0.999'>";
        close += "</g>";
    }
    return open + "<rect x='4' y='4' width='30' height='20' fill='#2a7'/>" + close;
}

// MagickCore's encoder returns a buffer with its length in `length`; it is copied into the string
// and then handed back to MagickCore's allocator.
std::string Base64(const Bytes& data)
{
    size_t length = 0;
    char* text = Base64Encode(data.data(), data.size(), &length);
    std::string result(text, length);
    RelinquishMagickMemory(text);
    return result;
}

// An opaque white page under every case, so that undrawn areas are white in both drawings and
// Inked counts only what was drawn.
const std::string kWhite = "<rect width='100%' height='100%' fill='white'/>";

// The six cases are text, terse path syntax (implicit separators, arcs, relative moves), 120
// nested groups, a viewBox with no size, a 32 x 24 PNG embedded as a data URI, and a size given in
// pt and in.
std::vector<SvgCase> Cases()
{
    return {
        {"text", Document("width='160' height='48'",
                          kWhite + "<text x='6' y='34' font-family='DejaVu Sans' font-size='26' fill='#123'>Hello "
                                   "SVG</text>")},
        {"compact-path",
         Document("width='64' height='64'",
                  kWhite + "<path fill='none' stroke='#a20' stroke-width='2' d='M4.5.5h20l-.024.002A1.5 1.5 0 0 1 "
                           "30 8.5.5.5 0 1 0 40 20V40h-.02l-.024.002L10 50-4-10zm30-10c5 5 10-5 15 0s5 10 0 15'/>"
                           "<path fill='#36c' d='M40 40l10-5 5 10-.5.5-14.5-5.5z'/>")},
        {"nested-groups", Document("width='80' height='60'", kWhite + DeepGroups(120))},
        {"viewbox-only", Document("viewBox='0 0 90 45'", kWhite + "<circle cx='45' cy='22' r='18' fill='#c3a'/>")},
        {"data-image",
         Document("width='40' height='30'",
                  kWhite + "<image x='4' y='3' width='32' height='24' xlink:href='data:image/png;base64," +
                      Base64(MakePicture("PNG", 32, 24)) + "'/>")},
        {"fractional-size", Document("width='20.4pt' height='1.5in'",
                                     kWhite + "<ellipse cx='50%' cy='50%' rx='40%' ry='30%' fill='navy'/>")},
    };
}

// Share of pixels whose channels differ by more than `tolerance` anywhere.
double ShareDifferent(const Pixels& a, const Pixels& b, int tolerance)
{
    // Indexes `b` by `a`'s length, so callers check that the sizes match first. The break counts a
    // pixel once however many channels differ. For example, 4 differing pixels out of 1000 give
    // 0.004.
    size_t different = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > tolerance) {
                ++different;
                break;
            }
    // An empty `a` gives 1.0, so a picture that failed to decode counts as entirely different.
    return a.rgb.empty() ? 1.0 : double(different) / double(a.rgb.size() / 3);
}

// Pixels that are not white: a drawing that left the page blank would pass
// a comparison with another blank page.
size_t Inked(const Pixels& pixels)
{
    // A pixel counts as inked when its channel sum is below 600, which is a mean under 200. For
    // example, (250, 250, 90) sums to 590 and counts.
    size_t inked = 0;
    for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3)
        inked += pixels.rgb[i] + pixels.rgb[i + 1] + pixels.rgb[i + 2] < 3 * 200;
    return inked;
}

TEST(Svg, RealWorldDocumentsDrawAsRsvgConvertDrawsThem)
{
    const std::string folder = NewFolder("svg-table");
    for (const SvgCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string source = folder + "/" + c.name + ".svg";
        WriteFile(source, Bytes(c.text.begin(), c.text.end()));
        // `ours` is the library's drawing and `theirs` is rsvg-convert's drawing of the same file,
        // made at the document's own size.
        const std::string ours = folder + "/" + c.name + ".png", theirs = folder + "/" + c.name + "-rsvg.png";
        const Outcome outcome = Convert(source, ours, As("PNG"));
        ASSERT_TRUE(outcome.ok) << outcome.error;
        const std::string command = "rsvg-convert -o '" + theirs + "' '" + source + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Pixels a = DecodePixels(ReadFile(ours), "PNG"), b = DecodePixels(ReadFile(theirs), "PNG");
        // Both pixel comparisons index by `a`, so the sizes must agree before they run.
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        // The size the read reported must be the size rsvg-convert drew, not only the size of the
        // written file.
        EXPECT_EQ(outcome.readWidth, b.width);
        EXPECT_EQ(outcome.readHeight, b.height);
        // The reference must have more than 1% of its pixels inked, so two blank pages cannot pass
        // the comparisons that follow.
        EXPECT_GT(Inked(b), a.width * a.height / 100);
        // The drawings must agree closely on average and in nearly every pixel: under 0.5% of
        // pixels may differ by more than 24 levels in any channel.
        EXPECT_LT(MeanDifference(a, b), 1.0);
        EXPECT_LT(ShareDifferent(a, b, 24), 0.005);
    }
}

// MagickCore's own drawing languages stay shut even when named outright.
TEST(Svg, MagickCoresOwnSvgAndMvgReadersAreClosed)
{
    const std::string folder = NewFolder("svg-closed");
    WriteFile(folder + "/start.png", MakePicture("PNG", 4, 4));
    // This conversion puts the library's policy into MagickCore in this process, so the direct
    // decodes below are made under it.
    ASSERT_TRUE(Convert(folder + "/start.png", folder + "/start.jpg").ok); // the library's policy is in force
    const std::string svg = Document("width='8' height='8'", "<rect width='8' height='8' fill='red'/>");
    const std::string mvg = "viewbox 0 0 8 8\nfill red\nrectangle 0,0 8,8\n";
    // Both coder names are tried for the same document; an empty result means MagickCore refused
    // the read.
    for (const char* coder : {"SVG", "MSVG"}) {
        const Pixels read = DecodePixels(Bytes(svg.begin(), svg.end()), coder);
        EXPECT_TRUE(read.rgb.empty()) << coder;
    }
    EXPECT_TRUE(DecodePixels(Bytes(mvg.begin(), mvg.end()), "MVG").rgb.empty());
}

TEST(Svg, OutsideReferencesFailWithTheirNameAndDataAddressesDoNot)
{
    const std::string folder = NewFolder("svg-outside");
    WriteFile(folder + "/photo.png", MakePicture("PNG", 8, 8));
    const std::string image = "<image width='20' height='20' xlink:href='photo.png'/>";
    struct Refusal {
        const char* name;
        std::string text;
        const char* target;
    };
    // The "address" href starts with a space, yet the expected message quotes it without one, so
    // the reported reference is trimmed. The style sheet is a processing instruction placed before
    // the root.
    const Refusal refusals[] = {
        {"relative-image", Document("width='20' height='20'", image), "photo.png"},
        {"absolute-use", Document("width='20' height='20'", "<use href='/usr/share/pixmaps/other.svg#shape'/>"),
         "/usr/share/pixmaps/other.svg#shape"},
        {"address",
         Document("width='20' height='20'", "<image width='9' height='9' href=' https://example.com/a.png'/>"),
         "https://example.com/a.png"},
        {"style-sheet", "<?xml-stylesheet type='text/css' href='look.css'?>" + Document("width='20' height='20'", ""),
         "look.css"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const std::string source = folder + "/" + r.name + ".svg", target = folder + "/" + r.name + ".png";
        WriteFile(source, Bytes(r.text.begin(), r.text.end()));
        // The target exists and is empty beforehand; it must still be empty after the refusal, so
        // a refused read writes nothing over it.
        WriteFile(target, {});
        const Outcome outcome = Convert(source, target, As("PNG"));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.code, ImgErrorCode::Unsupported);
        // The message names the source by its file name and quotes the reference exactly as
        // expected.
        EXPECT_EQ(outcome.error, std::string(r.name) + ".svg cannot be read: it refers to another file (\"" + r.target +
                                     "\"), which is not allowed");
        EXPECT_TRUE(ReadFile(target).empty());
    }
    // Links, fragments and data: addresses stay inside the file.
    const std::string inside =
        Document("width='20' height='20'",
                 "<defs><rect id='r' width='20' height='20' fill='#0a0'/></defs><a href='https://example.com/'>"
                 "<use xlink:href='#r'/></a><image width='1' height='1' href='data:image/png;base64," +
                     Base64(MakePicture("PNG", 2, 2)) + "'/>");
    WriteFile(folder + "/inside.svg", Bytes(inside.begin(), inside.end()));
    const Outcome drawn = Convert(folder + "/inside.svg", folder + "/inside.png", As("PNG"));
    ASSERT_TRUE(drawn.ok) << drawn.error;
    // Pixel (10, 10) lies in the green #0a0 rectangle reached through the fragment reference;
    // green above 120 shows that the use was drawn.
    EXPECT_GT(PixelAt(ReadFile(folder + "/inside.png"), "PNG", 10, 10).g, 120);
}

TEST(Svg, SizeComesFromTheDrawingWhenTheFileGivesNoneAndStaysInTheLimits)
{
    const std::string folder = NewFolder("svg-size");
    struct Case {
        const char* name;
        std::string text;
        size_t width, height;
        ImgErrorCode code;
    };
    // "no-size": the rectangle ends at 10+30 by 5+15, hence 40 x 20. "huge-viewbox": 28284 x 14142
    // keeps the 2:1 shape, and its area of about 400,000,000 pixels equals 20000 squared.
    const Case cases[] = {
        // Neither size nor viewBox: the page reaches as far as the drawing.
        {"no-size", Document("", "<rect x='10' y='5' width='30' height='15' fill='blue'/>"), 40, 20, ImgErrorCode::Ok},
        // A viewBox larger than the limits is scaled into them, its shape kept.
        {"huge-viewbox", Document("viewBox='0 0 200000 100000'", "<rect width='100%' height='100%' fill='red'/>"),
         28284, 14142, ImgErrorCode::Ok},
        // A size the file states must fit.
        {"huge-size", Document("width='100000' height='10'", ""), 0, 0, ImgErrorCode::TooLarge},
        {"empty", Document("", ""), 0, 0, ImgErrorCode::Unreadable},
        {"not-svg", "just text", 0, 0, ImgErrorCode::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = folder + "/" + c.name + ".svg";
        WriteFile(source, Bytes(c.text.begin(), c.text.end()));
        // Only the read of the picture's information runs here; the failed flag and the error code
        // must both agree with the case.
        IImgConvert* object = CrceateImgConvert();
        ImgConvertInfo info{};
        object->ReadImageInfo(&info, source.c_str(), 0, 0);
        EXPECT_EQ(info.failed != 0, c.code != ImgErrorCode::Ok);
        EXPECT_EQ(object->GetErrorCode(), c.code);
        if (c.code == ImgErrorCode::Ok) {
            EXPECT_EQ(info.width, c.width);
            EXPECT_EQ(info.height, c.height);
        } else {
            // A failed read's text must name the file that failed.
            EXPECT_NE(std::string(object->GetErrorText()).find(std::string(c.name) + ".svg"), std::string::npos)
                << object->GetErrorText();
        }
        ReleaseImgConvert(object);
    }
    const Outcome small = Convert(folder + "/no-size.svg", folder + "/no-size.png", As("PNG"));
    ASSERT_TRUE(small.ok) << small.error;
    // Pixel (38, 18) sits inside the rectangle's lower-right corner, so the drawing lands at its
    // own coordinates on the derived page.
    EXPECT_GT(PixelAt(ReadFile(folder + "/no-size.png"), "PNG", 38, 18).b, 200);
}

TEST(Svg, CancelBetweenParseAndDrawStopsTheRead)
{
    const std::string folder = NewFolder("svg-cancel");
    // A 3000 x 3000 page with ten nested groups; the monitor cancels at the first "Load/Image"
    // report where 0 < done < total.
    const std::string text = Document("width='3000' height='3000'", DeepGroups(10));
    WriteFile(folder + "/big.svg", Bytes(text.begin(), text.end()));
    Options options = As("PNG");
    options.CancelOn("Load/Image");
    const Outcome outcome = Convert(folder + "/big.svg", folder + "/big.png", options);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.code, ImgErrorCode::Cancelled) << outcome.error;
}

// A page of 20000 x 20000 pixels in a file of a few hundred bytes, and an
// EMF whose bounds are as large, convert to JPG in memory of their width:
// the page is drawn a band of rows at a time straight into the JPEG
// writer, never whole.
TEST(Svg, ALargePageConvertsInMemoryOfItsWidth)
{
    const std::string folder = NewFolder("svg-large");
    const std::string svg = Document("width='20000' height='20000'",
                                     "<rect x='5000' y='5000' width='10000' height='10000' fill='#cc0033'/>");
    WriteFile(folder + "/page.svg", Bytes(svg.begin(), svg.end()));
    // An EMF whose bounds match the SVG page, drawn through libemf2svg.
    WriteFile(folder + "/page.emf", MakeEmf(20000, 20000));
    const struct {
        const char* name;
        Rgb inside, corner; // at the page's middle and near its top left
    } cases[] = {
        {"page.svg", {204, 0, 51}, {255, 255, 255}},
        // libemf2svg fills the rectangle of the stock brush black.
        {"page.emf", {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = folder + "/" + c.name, target = source + ".jpg";
        WriteFile(target, {});
        // The conversion runs in a child process whose peak memory is measured; the child's result
        // comes back as "converted" or as the error text.
        const auto peak = MeasurePeakInChild([&] {
            const Outcome outcome = Convert(source, target, As("JPG"));
            return outcome.ok ? std::string("converted") : outcome.error;
        });
        ASSERT_TRUE(peak.has_value()) << "the conversion died";
        std::printf("%s to JPG: %ld kB at the peak, %ld ms of processor time\n", c.name, peak->growthKb, peak->cpuMs);
        ASSERT_EQ(peak->outcome, "converted");
        // The bound is 500 MB times the allowance. Holding the whole page at 4 bytes per pixel
        // would need 20000 x 20000 x 4 = 1.6 GB.
        EXPECT_LT(peak->growthKb, 500L * 1024 * kPeakAllowance);
        IImgConvert* object = CrceateImgConvert();
        ImgConvertInfo info{};
        object->ReadImageInfo(&info, source.c_str(), 0, 0);
        ReleaseImgConvert(object);
        // The size is read again in this process. At least 19999 allows the EMF's bounds to come
        // out one pixel short.
        EXPECT_GE(info.width, 19999u);
        size_t width = 0, height = 0;
        const Pixels eighth = JpegEighth(ReadFile(target), width, height);
        ASSERT_TRUE(eighth.error.empty()) << eighth.error;
        EXPECT_EQ(width, info.width);
        EXPECT_EQ(height, info.height);
        // The eighth-scale width rounds up: 20000 gives 2500, and 19999 also gives 2500.
        ASSERT_EQ(eighth.width, (width + 7) / 8);
        const auto at = [&](size_t x, size_t y) {
            const unsigned char* p = &eighth.rgb[(y * eighth.width + x) * 3];
            return Rgb{p[0], p[1], p[2]};
        };
        // At the eighth scale, (1250, 1250) is (10000, 10000) at full size, the page's middle
        // inside the 5000..15000 rectangle. (100, 120) is (800, 960), outside it near the top
        // left. A tolerance of 3 levels absorbs JPEG error.
        for (const auto& [point, expected] : {std::pair{at(1250, 1250), c.inside}, {at(100, 120), c.corner}}) {
            EXPECT_NEAR(point.r, expected.r, 3);
            EXPECT_NEAR(point.g, expected.g, 3);
            EXPECT_NEAR(point.b, expected.b, 3);
        }
    }
}

} // namespace
} // namespace test
