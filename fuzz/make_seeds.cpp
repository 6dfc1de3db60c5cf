// Writes the seed corpus of every fuzz target into a folder, from the
// pictures the imaging tests make: fuzz_make_seeds <folder>.

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "formats.h"
#include "fuzz_support.h"
#include "heif_grid.h"
#include "heif_tamper.h"
#include "support.h"

namespace {

using test::Bytes;

// Writes each seed as root/target/name, making the target's folder as needed, and counts the files
// it writes.
class Corpus {
public:
    explicit Corpus(std::filesystem::path root) : m_root(std::move(root)) {}
    void Add(const std::string& target, const std::string& name, const Bytes& data)
    {
        // Empty data, which FixtureOf gives for a format it cannot make, is skipped, so no target
        // gets an empty seed.
        if (data.empty())
            return;
        std::filesystem::create_directories(m_root / target);
        test::WriteFile((m_root / target / name).string(), data);
        ++m_count;
    }
    size_t Count() const { return m_count; }

private:
    std::filesystem::path m_root;
    size_t m_count = 0;
};

// Puts one selector byte before the file, where the targets read data[0]. Nested, it gives the two
// leading bytes the convert target reads.
Bytes Prefixed(unsigned char first, const Bytes& rest)
{
    Bytes out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The file of `format` the tests would make, small; empty when none can be.
Bytes FixtureOf(const imaging::FormatInfo& format)
{
    // Copied into a std::string so that the comparisons below compare text.
    const std::string name = format.name;
    // AVIF is coded as AV1, and every other format read by the HEIF path gets an HEVC picture.
    if (format.read == imaging::ReadPath::Heif)
        return test::MakeHeif(name == "AVIF" ? "AV1" : "HEVC", 24, 16);
    if (format.read == imaging::ReadPath::Livp) {
        // MakeLivp writes its archive to a path, so the archive is built in a folder and then read
        // back into memory.
        const std::string path = test::NewFolder("livp") + "/seed.livp";
        test::MakeLivp(path, test::MakeHeif("HEVC", 24, 16), "IMG_0001.HEIC");
        return test::ReadFile(path);
    }
    if (name == "PIX")
        return test::MakePix(24, 16);
    if (name == "EMF")
        return test::MakeEmf(24, 16);
    if (name == "SVG") {
        const std::string svg =
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 16'><g opacity='.5'><path d='M1.5.5h-.02l-"
            ".024.002A1 1 0 0 1 9 9z'/><text x='1' y='12' font-family='DejaVu Sans' font-size='8'>Ab</text></g>"
            "<image width='4' height='4' href='data:image/gif;base64,R0lGODlhAQABAAAAACw='/></svg>";
        return Bytes(svg.begin(), svg.end());
    }
    if (name == "DNG")
        return test::MakeDng(24, 16);
    if (name == "XCF")
        return test::MakeXcf(24, 16);
    if (name == "TIM")
        return test::MakeTim(24, 16);
    if (name == "SCT")
        return test::MakeSct(24, 16);
    // Any remaining format that is read through Magick and has a coder gets a plain picture of
    // that coder. All other formats fall through to an empty result.
    if (format.read == imaging::ReadPath::Magick && format.coder)
        return test::MakePicture(format.coder, 24, 16);
    return {};
}

// HEIF "Exif" items: a 4-byte offset, then TIFF data with an orientation tag.
Bytes ExifItem(bool little, unsigned char orientation, bool withHeader)
{
    // The chosen prefix comes first and the TIFF bytes are appended after it. The orientation is
    // the only caller value placed inside them.
    Bytes item = withHeader ? Bytes{0, 0, 0, 6, 'E', 'x', 'i', 'f', 0, 0} : Bytes{0, 0, 0, 0};
    const Bytes tiff =
        little
            ? Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, orientation, 0, 0, 0, 0, 0, 0, 0}
            : Bytes{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0};
    item.insert(item.end(), tiff.begin(), tiff.end());
    return item;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Started first, so the pictures below are made in a process that runs under the same limits
    // as the targets.
    fuzz::StartLibrary();
    Corpus corpus(argv[1]);

    corpus.Add("heif", "hevc-8bit", test::MakeHeif("HEVC", 64, 48));
    corpus.Add("heif", "hevc-10bit-odd", test::MakeHeif("HEVC", 33, 17, 10));
    corpus.Add("heif", "hevc-rotated", test::MakeHeif("HEVC", 64, 48, 8, 6));
    corpus.Add("heif", "av1", test::MakeHeif("AV1", 32, 32));

    // The boxes and the measurement: a coded picture, a grid with its turn
    // and profile, and the kinds of lie a hostile file tells.
    {
        // One grey buffer, sized for the largest use (128 by 64 at three bytes each), feeds the
        // picture, the grid and the single tile, and the smaller ones take only its front.
        const std::vector<unsigned char> grey(128 * 64 * 3, 128);
        testsupport::HeifGridOptions options;
        options.tileWidth = options.tileHeight = 64;
        options.exifOrientation = 6;
        options.rotationProperty = true;
        options.icc = testsupport::SrgbProfile();
        const std::string picture = testsupport::WriteHeifPicture(grey.data(), 64, 64);
        const std::string grid = testsupport::WriteHeifGrid(grey.data(), 128, 64, options);
        // The turn property and the profile are dropped before the one-tile grid is made, which
        // keeps 64-pixel tiles and orientation 6. The canvas and repeated-tile seeds therefore
        // start from a plain grid.
        options.rotationProperty = false;
        options.icc.clear();
        const std::string oneTile = testsupport::WriteHeifGrid(grey.data(), 64, 64, options);
        const auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
        // Both box targets get the same seeds, each written as a separate file under its own
        // folder.
        for (const std::string target : {"heif_boxes", "heif_measure"}) {
            corpus.Add(target, "picture", bytes(picture));
            corpus.Add(target, "grid", bytes(grid));
            corpus.Add(target, "canvas", bytes(testsupport::WithGridCanvas(oneTile, 4096, 4096)));
            corpus.Add(target, "repeated-tile", bytes(testsupport::WithRepeatedTile(oneTile, 4, 4)));
            corpus.Add(target, "10bit", test::MakeHeif("HEVC", 33, 17, 10));
        }
        for (const std::string target : {"hevc_decoder", "hevc_avcodec"}) {
            // The decoder targets take a bare stream, drawn from the picture and from a copy of it
            // given a coded size of 256 by 128.
            corpus.Add(target, "64x64", bytes(testsupport::HevcStream(picture)));
            corpus.Add(target, "coded-larger",
                       bytes(testsupport::HevcStream(testsupport::WithCodedSize(picture, 256, 128))));
        }
    }

    // SVG documents with and without references to other files.
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, std::string>>{
             {"plain", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='4' height='4'/></svg>"},
             {"data-image", "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
                            "<image xlink:href='data:image/gif;base64,R0lGODlhAQABAAAAACw='/></svg>"},
             {"file-image", "<svg xmlns='http://www.w3.org/2000/svg'><image href='file:///etc/passwd'/></svg>"},
             {"css-import", "<svg xmlns='http://www.w3.org/2000/svg'><style>@import url(\"a.css\");"
                            "rect{fill:url(#g)}</style></svg>"},
             {"entity", "<!DOCTYPE svg [<!ENTITY e SYSTEM \"x.svg\">]><svg>&e;</svg>"},
             {"xinclude", "<svg xmlns:xi='http://www.w3.org/2001/XInclude'><xi:include href='b.svg'/></svg>"},
         })
        corpus.Add("svg_references", name, Bytes(text.begin(), text.end()));

    // Three items: both byte orders, and one with the header prefix in place of the four zero
    // bytes.
    corpus.Add("exif", "little", ExifItem(true, 6, false));
    corpus.Add("exif", "big", ExifItem(false, 8, false));
    corpus.Add("exif", "with-header", ExifItem(true, 3, true));

    // Each seed is named after the still inside its archive, one HEIC and one JPEG.
    for (const auto& [name, still] : {std::pair<std::string, Bytes>{"IMG_0001.HEIC", test::MakeHeif("HEVC", 24, 16)},
                                      {"IMG_0001.JPG", test::MakePicture("JPEG", 24, 16)}}) {
        const std::string path = test::NewFolder("livp") + "/seed.livp";
        test::MakeLivp(path, still, name);
        corpus.Add("livp", name, test::ReadFile(path));
    }

    corpus.Add("pix", "24x16", test::MakePix(24, 16));
    corpus.Add("pix", "1x1", test::MakePix(1, 1));
    corpus.Add("pix", "grey", Bytes{0, 2, 0, 2, 0, 0, 0, 0, 0, 8, 3, 10, 1, 200});

    corpus.Add("emf", "rectangle", test::MakeEmf(32, 24));

    // The photo target's first byte picks JPEG (0), PNG (1) or WebP (2).
    corpus.Add("photo", "jpeg", Prefixed(0, test::MakePicture("JPEG", 64, 48)));
    // Byte 3 still picks JPEG, since 3 % 3 is 0. Because 3 / 3 % 2 is 1, the target asks
    // PhotoScale for half the size, and because 3 / 6 % 2 is 0, it decodes into whole rows.
    corpus.Add("photo", "jpeg-halved", Prefixed(3, test::MakePicture("JPEG", 64, 48)));
    corpus.Add("photo", "png", Prefixed(1, test::MakePicture("PNG", 40, 30)));
    corpus.Add("photo", "png-alpha", Prefixed(1, test::MakePicture("PNG", 40, 30, true)));
    corpus.Add("photo", "webp", Prefixed(2, test::MakePicture("WEBP", 40, 30)));

    // Format i is seeded under its index byte. Prefixed never yields an empty result, so every
    // format gets read, sniff and convert seeds, even when FixtureOf makes nothing and the seed is
    // only its selector bytes.
    const std::vector<const imaging::FormatInfo*> inputs = imaging::InputFormats();
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Bytes file = FixtureOf(*inputs[i]);
        // WriteInput takes the pick modulo the format count, so byte i opens format i as long as
        // there are at most 256 formats.
        const auto index = static_cast<unsigned char>(i);
        corpus.Add("read", inputs[i]->name, Prefixed(index, file));
        corpus.Add("sniff", inputs[i]->name,
                   Prefixed(index, Bytes(file.begin(), file.begin() + std::min<size_t>(file.size(), 256))));
        // The convert target's second byte picks the output and the roads:
        // JPG by the direct road and by libheif's, and PNG.
        for (unsigned char way : {0, 6, 1})
            corpus.Add("convert", inputs[i]->name + std::to_string(way), Prefixed(index, Prefixed(way, file)));
    }
    // Icons and PNG files under each other's extension.
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string name = inputs[i]->name;
        const auto index = static_cast<unsigned char>(i);
        // Each seed is the other format's picture under the index, and so the extension, of PNG or
        // ICO. A format list that lacks either format adds nothing here.
        if (name == "PNG")
            corpus.Add("read", "ICO-as-PNG", Prefixed(index, test::MakePicture("ICO", 24, 16)));
        if (name == "ICO")
            corpus.Add("read", "PNG-as-ICO", Prefixed(index, test::MakePicture("PNG", 24, 16)));
    }
    // The count includes every non-empty seed written across all targets.
    std::printf("%zu seed files in %s\n", corpus.Count(), argv[1]);
    return 0;
}
