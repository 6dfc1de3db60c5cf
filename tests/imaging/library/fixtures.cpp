/*
 * Builds test pictures byte by byte in many formats. Small helpers append little- and big-endian
 * integers and padded text to a Bytes buffer. Each Make function writes a header and pixel data,
 * leaving zero placeholders for offsets that are known only after later parts are written and
 * patching them at the end. PNG chunk CRCs are computed here, compression goes through zlib, and
 * LIVP archives go through libzip. Several makers write headers whose stated size the data does
 * not hold, such as a PNG, a JPEG frame or a GIF frame larger than its screen, for the tests of
 * size limits.
 */
#include "fixtures.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

namespace test {
namespace {

// Only the low 16 bits are kept: a value of 70000 is written as 70000 & 0xFFFF.
void Le16(Bytes& out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Be16(Bytes& out, unsigned v)
{
    out.push_back((v >> 8) & 0xFF);
    out.push_back(v & 0xFF);
}
// Pads with spaces to exactly `field` bytes; longer text is cut to `field`. For example,
// "0.160000" becomes 8 characters plus 6 spaces in a 14-byte field.
void Text(Bytes& out, const std::string& text, size_t field)
{
    std::string padded = text;
    padded.resize(field, ' ');
    out.insert(out.end(), padded.begin(), padded.end());
}

// The CRC of PNG chunks (ISO 3309, reflected 0xEDB88320).
uint32_t Crc32(const unsigned char* data, size_t size)
{
    // Bitwise CRC-32 starting from all ones with a final inversion. It shifts eight times per
    // byte, which is slow but table-free.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

} // namespace

void Le32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xFF);
}

void Be32(Bytes& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back((v >> (8 * i)) & 0xFF);
}

// The length field counts only the body, while the CRC covers the four type bytes and the body,
// which is why the start is taken after the length is written.
void PngChunk(Bytes& out, const char* type, const Bytes& body)
{
    Be32(out, uint32_t(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Be32(out, Crc32(out.data() + start, out.size() - start));
}

// `stream` goes into IDAT unchecked, so callers can pass a zlib stream far shorter than width x
// height needs, as MakePngClaiming does.
Bytes MakeRgbPng(uint32_t width, uint32_t height, const Bytes& stream)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Be32(header, width);
    Be32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, not interlaced
    PngChunk(out, "IHDR", header);
    PngChunk(out, "IDAT", stream);
    PngChunk(out, "IEND", {});
    return out;
}

// Builds unfiltered RGB rows: each row starts with filter byte 0, then width*3 bytes. A fixed seed
// makes the bytes identical on every run. Each byte is (seed >> 16) & 7, so the values range over
// 0..7 only.
Bytes NoisyRows(unsigned width, unsigned rows)
{
    Bytes raw;
    raw.reserve(size_t(width * 3 + 1) * rows);
    uint32_t seed = 2024;
    for (unsigned y = 0; y < rows; ++y) {
        raw.push_back(0);
        for (unsigned i = 0; i < width * 3; ++i) {
            seed = seed * 1103515245 + 12345;
            raw.push_back(uint8_t(seed >> 16 & 7));
        }
    }
    return raw;
}

// Level 1 compression into a buffer sized by compressBound, then shrunk to the real length.
// Returns an empty Bytes if zlib fails.
Bytes Deflate(const Bytes& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), 1) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

Bytes MakePngClaiming(uint32_t width, uint32_t height)
{
    // A zlib stream of one stored empty block: valid, but far too short.
    return MakeRgbPng(width, height, {0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01});
}

// The third field is 12 bytes for the four 16-bit fields that follow plus 2 bytes per pixel: a 4 x
// 2 picture gives 12 + 16 = 28.
Bytes MakeTim(size_t width, size_t height)
{
    Bytes out;
    Le32(out, 0x10);
    Le32(out, 2); // 16 bits per pixel, no colour table
    Le32(out, uint32_t(12 + 2 * width * height));
    Le16(out, 0);
    Le16(out, 0);
    Le16(out, unsigned(width));
    Le16(out, unsigned(height));
    for (size_t i = 0; i < width * height; ++i)
        Le16(out, (i % 32) | 0x1F << 10);
    return out;
}

// The layout is fixed: 80 spaces, "CT", zeros up to 1024, the parameter fields, zeros up to 2048,
// then the pixels.
Bytes MakeSct(size_t width, size_t height)
{
    Bytes out(80, ' ');
    out.push_back('C');
    out.push_back('T');
    out.resize(1024, 0);
    out.push_back(1); // units: inches
    out.push_back(3); // separations: red, green, blue
    Be16(out, 0x07);
    // Physical sizes are written in inches at 100 pixels per inch: a height of 16 gives
    // "0.160000".
    Text(out, std::to_string(height / 100.0), 14);
    Text(out, std::to_string(width / 100.0), 14);
    Text(out, std::to_string(height), 12);
    Text(out, std::to_string(width), 12);
    out.resize(2048, 0);
    for (size_t y = 0; y < height; ++y)
        for (int s = 0; s < 3; ++s) {
            for (size_t x = 0; x < width; ++x)
                out.push_back(static_cast<unsigned char>(s == 0 ? x * 8 : s == 1 ? y * 8 : 128));
            if (width % 2)
                out.push_back(0);
        }
    return out;
}

// Header of five big-endian 16-bit fields (width, height, two zeros, depth 24), then one run per
// half row: a count byte followed by three colour bytes. The count is cast to one byte, so a half
// row of more than 255 pixels does not fit.
Bytes MakePix(size_t width, size_t height)
{
    Bytes out;
    Be16(out, unsigned(width));
    Be16(out, unsigned(height));
    Be16(out, 0);
    Be16(out, 0);
    Be16(out, 24);
    for (size_t y = 0; y < height; ++y) {
        // Each row in two runs: a blue half and a red half.
        const size_t half = width / 2;
        for (size_t run : {half, width - half}) {
            // A zero-length run is skipped, so a width of 1 writes a single run.
            if (!run)
                continue;
            out.push_back(static_cast<unsigned char>(run));
            const bool blue = run == half;
            out.push_back(blue ? 255 : 0);
            out.push_back(0);
            out.push_back(blue ? 0 : 255);
        }
    }
    return out;
}

Bytes MakeEmf(size_t width, size_t height)
{
    Bytes body;
    // EMR_RECTANGLE covering the picture.
    Le32(body, 43);
    // The record size is 24: 8 bytes of type and size plus four 32-bit bounds.
    Le32(body, 24);
    for (uint32_t v : {0u, 0u, uint32_t(width - 1), uint32_t(height - 1)})
        Le32(body, v);
    Bytes eof;
    // The last record is five 32-bit fields, 20 bytes, matching its size field.
    Le32(eof, 14);
    Le32(eof, 20);
    Le32(eof, 0);
    Le32(eof, 16);
    Le32(eof, 20);
    Bytes out;
    const uint32_t headerSize = 88;
    Le32(out, 1);
    Le32(out, headerSize);
    for (uint32_t v : {0u, 0u, uint32_t(width - 1), uint32_t(height - 1)}) // bounds in device pixels
        Le32(out, v);
    for (uint32_t v : {0u, 0u, uint32_t(width * 100 / 4), uint32_t(height * 100 / 4)}) // frame in 0.01 mm
        Le32(out, v);
    Le32(out, 0x464D4520); // " EMF"
    Le32(out, 0x10000);
    // The total is 88 + 24 + 20 = 132 bytes.
    Le32(out, uint32_t(headerSize + body.size() + eof.size()));
    // Three records: the header, the rectangle and the end record.
    Le32(out, 3);
    Le16(out, 1);
    Le16(out, 0);
    Le32(out, 0);
    Le32(out, 0);
    Le32(out, 0);
    for (uint32_t v : {1024u, 768u, 256u, 192u}) // device size in pixels and millimetres
        Le32(out, v);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), eof.begin(), eof.end());
    return out;
}

// Little-endian TIFF with one directory at offset 8. Values of up to 4 bytes sit zero-padded in
// the entry, and longer ones go into `tail` after the directory at offset extra + tail.size(), so
// the tail stays even-aligned. Entries are listed in ascending tag order, as TIFF directories
// require.
Bytes MakeDng(size_t width, size_t height)
{
    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        Bytes value; // inline when at most 4 bytes, else stored after the directory
    };
    auto shorts = [](std::initializer_list<unsigned> v) {
        Bytes b;
        for (unsigned x : v)
            Le16(b, x);
        return b;
    };
    auto longs = [](std::initializer_list<uint32_t> v) {
        Bytes b;
        for (uint32_t x : v)
            Le32(b, x);
        return b;
    };
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end() + 0); };
    Bytes pixels;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            Le16(pixels, unsigned(1000 + ((x + y) % 2) * 2000 + x * 40));
    const std::string make = std::string("Testmaker") + '\0', model = std::string("Test camera") + '\0';
    std::vector<Entry> entries = {
        {254, 4, 1, longs({0})},
        {256, 4, 1, longs({uint32_t(width)})},
        {257, 4, 1, longs({uint32_t(height)})},
        {258, 3, 1, shorts({16, 0})},
        {259, 3, 1, shorts({1, 0})},
        {262, 3, 1, shorts({32803, 0})},
        {271, 2, uint32_t(make.size()), text(make)},
        {272, 2, uint32_t(model.size()), text(model)},
        {273, 4, 1, longs({0})}, // strip offset, patched below
        {274, 3, 1, shorts({1, 0})},
        {277, 3, 1, shorts({1, 0})},
        {278, 4, 1, longs({uint32_t(height)})},
        {279, 4, 1, longs({uint32_t(pixels.size())})},
        {284, 3, 1, shorts({1, 0})},
        {33421, 3, 2, shorts({2, 2})},
        {33422, 1, 4, Bytes{0, 1, 1, 2}},
        {50706, 1, 4, Bytes{1, 4, 0, 0}},
        {50708, 2, uint32_t(model.size()), text(model)},
        {50717, 4, 1, longs({65535})},
        {50721, 10, 9, longs({1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1})},
        {50728, 5, 3, longs({1, 1, 1, 1, 1, 1})},
    };
    Bytes out{'I', 'I', 42, 0};
    Le32(out, 8);
    // With 21 entries, directorySize is 2 + 21 * 12 + 4 = 258, so the tail starts at 266.
    const size_t directory = 8, directorySize = 2 + entries.size() * 12 + 4;
    size_t extra = directory + directorySize;
    Bytes tail;
    Le16(out, unsigned(entries.size()));
    size_t stripEntry = 0;
    for (const Entry& e : entries) {
        Le16(out, e.tag);
        Le16(out, e.type);
        Le32(out, e.count);
        // Records where this entry's value field starts (just after the count) so the strip offset
        // can be written there once the tail length is known.
        if (e.tag == 273)
            stripEntry = out.size();
        if (e.value.size() <= 4) {
            Bytes v = e.value;
            v.resize(4, 0);
            out.insert(out.end(), v.begin(), v.end());
        } else {
            Le32(out, uint32_t(extra + tail.size()));
            tail.insert(tail.end(), e.value.begin(), e.value.end());
            if (tail.size() % 2)
                tail.push_back(0);
        }
    }
    // Zero next-directory offset: this is the only directory.
    Le32(out, 0);
    out.insert(out.end(), tail.begin(), tail.end());
    const uint32_t stripOffset = uint32_t(out.size());
    // The pixels start right after the tail.
    std::memcpy(&out[stripEntry], &stripOffset, 4);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Each pointer is written as a zero placeholder, its position is kept, and it is patched
// big-endian once the part it points to has been written.
Bytes MakeXcf(size_t width, size_t height)
{
    // File header, no image properties, one layer, no channels.
    Bytes out;
    const std::string magic = std::string("gimp xcf file") + '\0';
    out.insert(out.end(), magic.begin(), magic.end());
    Be32(out, uint32_t(width));
    Be32(out, uint32_t(height));
    Be32(out, 0); // RGB
    Be32(out, 0); // PROP_END
    Be32(out, 0);
    const size_t layerPointer = out.size();
    Be32(out, 0); // patched: the layer
    Be32(out, 0); // end of layers
    Be32(out, 0); // end of channels
    const uint32_t layer = uint32_t(out.size());
    Be32(out, uint32_t(width));
    Be32(out, uint32_t(height));
    Be32(out, 1); // RGBA layer
    const std::string name = std::string("Background") + '\0';
    Be32(out, uint32_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    Be32(out, 6); // PROP_OPACITY
    Be32(out, 4);
    Be32(out, 255);
    Be32(out, 8); // PROP_VISIBLE
    Be32(out, 4);
    Be32(out, 1);
    Be32(out, 0); // PROP_END
    Be32(out, 0);
    const size_t hierarchyPointer = out.size();
    Be32(out, 0); // patched: the hierarchy
    Be32(out, 0); // no mask
    const uint32_t hierarchy = uint32_t(out.size());
    Be32(out, uint32_t(width));
    Be32(out, uint32_t(height));
    Be32(out, 4); // bytes per pixel
    const size_t levelPointer = out.size();
    Be32(out, 0);
    Be32(out, 0);
    const uint32_t level = uint32_t(out.size());
    Be32(out, uint32_t(width));
    Be32(out, uint32_t(height));
    // The level is a grid of 64 x 64 tiles, row by row; the last row and
    // column are cut to the picture.
    constexpr size_t kTile = 64;
    // Ceiling division: a width of 100 gives 2 columns, the second of them 36 pixels wide.
    const size_t columns = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    const size_t tilePointers = out.size();
    // One pointer per tile plus a zero that ends the list; for 2 x 2 tiles that is 20 bytes.
    out.resize(out.size() + (columns * rows + 1) * 4, 0); // patched below; 0 ends the list
    auto patch = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<unsigned char>(value >> (8 * (3 - i)));
    };
    size_t lastTile = 0;
    for (size_t row = 0; row < rows; ++row)
        for (size_t column = 0; column < columns; ++column) {
            lastTile = out.size();
            patch(tilePointers + (row * columns + column) * 4, uint32_t(lastTile));
            // Uncompressed, R G B A per pixel: a gradient with a red corner.
            const size_t x0 = column * kTile, y0 = row * kTile;
            for (size_t y = y0; y < std::min(y0 + kTile, height); ++y)
                for (size_t x = x0; x < std::min(x0 + kTile, width); ++x) {
                    const bool corner = x < width / 4 && y < height / 4;
                    out.push_back(static_cast<unsigned char>(corner ? 255 : x * 255 / width));
                    out.push_back(static_cast<unsigned char>(corner ? 0 : y * 255 / height));
                    out.push_back(corner ? 0 : 128);
                    out.push_back(255);
                }
        }
    // No pointer marks the last tile's end: the reader takes 1.5 full
    // 64 x 64 RGBA tiles from its start.
    out.resize(std::max(out.size(), lastTile + kTile * kTile * 4 * 3 / 2), 0);
    patch(layerPointer, layer);
    patch(hierarchyPointer, hierarchy);
    patch(levelPointer, level);
    return out;
}

// Returns without writing anything if the archive cannot be opened. The buffers are passed without
// ownership, and libzip reads them at zip_close, which runs here while `still` and `movie` are
// still alive. The movie entry includes the terminating NUL of its text.
void MakeLivp(const std::string& path, const Bytes& still, const std::string& stillName)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return;
    static const char movie[] = "not really a movie";
    zip_file_add(archive, "IMG_0001.MOV", zip_source_buffer(archive, movie, sizeof movie, 0), 0);
    zip_file_add(archive, stillName.c_str(), zip_source_buffer(archive, still.data(), still.size(), 0), 0);
    zip_close(archive);
}

// Searches three system font folders, skipping missing ones through the error_code. Returns the
// first .t1 or .pfb file of more than 6 bytes that starts with a 0x80 segment marker, or empty
// Bytes if there is none. Directory order is unspecified, so which font is found can differ
// between systems.
Bytes SystemPfb()
{
    for (const char* folder :
         {"/usr/share/fonts/type1/urw-base35", "/usr/share/fonts/X11/Type1", "/usr/share/fonts/type1/gsfonts"}) {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".t1" || ext == ".pfb") {
                Bytes font = ReadFile(entry.path().string());
                if (font.size() > 6 && font[0] == 0x80)
                    return font;
            }
        }
    }
    return {};
}

// Text segments are copied with CR turned into LF, and binary segments are written as lowercase
// hex with a newline after every 32 bytes (64 characters): byte 0xA7 becomes "a7". The loop stops
// at the end segment, at a byte that is not a marker, or at a length that runs past the data.
Bytes PfbToPfa(const Bytes& pfb)
{
    // Segments: 0x80, type (1 text, 2 binary, 3 end), 32-bit little-endian length.
    Bytes out;
    size_t at = 0;
    while (at + 6 <= pfb.size() && pfb[at] == 0x80 && pfb[at + 1] != 3) {
        const int type = pfb[at + 1];
        const size_t length = pfb[at + 2] | pfb[at + 3] << 8 | pfb[at + 4] << 16 | size_t(pfb[at + 5]) << 24;
        at += 6;
        if (at + length > pfb.size())
            break;
        static const char hex[] = "0123456789abcdef";
        for (size_t i = 0; i < length; ++i) {
            if (type == 1) {
                out.push_back(pfb[at + i] == '\r' ? '\n' : pfb[at + i]);
            } else {
                out.push_back(hex[pfb[at + i] >> 4]);
                out.push_back(hex[pfb[at + i] & 15]);
                if (i % 32 == 31)
                    out.push_back('\n');
            }
        }
        at += length;
    }
    return out;
}

// Walks the segments from offset 2, past SOI, stepping by 2 plus each segment's big-endian length:
// a segment at 20 with length 17 puts the next one at 39. The first SOF0 to SOF2 frame header gets
// the new height and width, and `afterFrame` is inserted right after that segment. Without a frame
// header the test fails and the result is empty.
Bytes MakeJpegClaiming(uint16_t width, uint16_t height, const Bytes& afterFrame)
{
    Bytes jpeg = MakePicture("JPEG", 16, 16);
    for (size_t at = 2; at + 9 < jpeg.size(); at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3])) {
        if (jpeg[at] != 0xFF || jpeg[at + 1] < 0xC0 || jpeg[at + 1] > 0xC2)
            continue;
        jpeg[at + 5] = uint8_t(height >> 8);
        jpeg[at + 6] = uint8_t(height);
        jpeg[at + 7] = uint8_t(width >> 8);
        jpeg[at + 8] = uint8_t(width);
        const size_t end = at + 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        jpeg.insert(jpeg.begin() + std::ptrdiff_t(end), afterFrame.begin(), afterFrame.end());
        return jpeg;
    }
    ADD_FAILURE() << "no frame header";
    return {};
}

namespace {

// A GIF 89a header: a screen of `width` x `height` with a global table of
// two colours, black and white.
Bytes GifHeader(unsigned width, unsigned height)
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    Le16(gif, width);
    Le16(gif, height);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
    return gif;
}

// An image descriptor of `width` x `height` at the top left with no table
// of its own, then `codes` (LZW of two-bit colours) in sub-blocks.
void GifFrame(Bytes& gif, unsigned width, unsigned height, const Bytes& codes)
{
    // The image descriptor starts with ','. The bytes {0, 2} give no local table and an LZW
    // minimum code size of 2.
    gif.push_back(',');
    Le16(gif, 0);
    Le16(gif, 0);
    Le16(gif, width);
    Le16(gif, height);
    gif.insert(gif.end(), {0, 2});
    // Data goes in sub-blocks of at most 255 bytes, each preceded by its length, with a 0 block at
    // the end: 600 bytes become blocks of 255, 255 and 90.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t part = std::min<size_t>(255, codes.size() - at);
        gif.push_back(uint8_t(part));
        gif.insert(gif.end(), codes.begin() + std::ptrdiff_t(at), codes.begin() + std::ptrdiff_t(at + part));
    }
    gif.push_back(0);
}

// One black pixel: a clear code, colour 0 and the end code, three bits each.
const Bytes kGifPixel = {0x44, 0x01};

} // namespace

// A 1 x 1 screen with a one-pixel first frame, then a frame declared as width x height whose data
// is lzwBytes zero bytes, so the second frame is larger than its screen.
Bytes MakeGifWithLargeFrame(uint16_t width, uint16_t height, size_t lzwBytes)
{
    Bytes gif = GifHeader(1, 1);
    GifFrame(gif, 1, 1, kGifPixel);
    GifFrame(gif, width, height, Bytes(lzwBytes, 0));
    gif.push_back(';');
    return gif;
}

// The NETSCAPE2.0 extension carries a loop count of 0. Each frame is preceded by a graphic control
// extension and covers only the 1 x 1 corner of a width x height screen.
Bytes MakeGifOnScreen(uint16_t width, uint16_t height, size_t frames)
{
    Bytes gif = GifHeader(width, height);
    const std::string loop = "NETSCAPE2.0";
    gif.insert(gif.end(), {0x21, 0xFF, 11});
    gif.insert(gif.end(), loop.begin(), loop.end());
    gif.insert(gif.end(), {3, 1, 0, 0, 0});
    for (size_t frame = 0; frame < frames; ++frame) {
        gif.insert(gif.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0}); // a tenth of a second
        GifFrame(gif, 1, 1, kGifPixel);
    }
    gif.push_back(';');
    return gif;
}

namespace {

void Le24(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 3; ++i)
        out.push_back((v >> (8 * i)) & 0xFF);
}

// A RIFF chunk, padded to an even length.
void RiffChunk(Bytes& out, const std::string& type, const Bytes& body)
{
    out.insert(out.end(), type.begin(), type.end());
    Le32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2)
        out.push_back(0);
}

} // namespace

// The RIFF size counts the "WEBP" tag and all chunks, but not the 8-byte RIFF header itself. Each
// chunk's size field holds its unpadded length.
Bytes MakeRiffWebp(const std::vector<std::pair<std::string, Bytes>>& chunks)
{
    Bytes body = {'W', 'E', 'B', 'P'};
    for (const auto& [type, content] : chunks)
        RiffChunk(body, type, content);
    Bytes out = {'R', 'I', 'F', 'F'};
    Le32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// VP8X stores the canvas size less one in 24 bits each: a 640-wide canvas is written as 639. The
// same one-pixel frame bytes are appended as every ANMF chunk.
Bytes MakeWebpOnCanvas(uint32_t width, uint32_t height, size_t frames)
{
    Bytes canvas = {0x02, 0, 0, 0}; // animated
    Le24(canvas, width - 1);
    Le24(canvas, height - 1);
    std::vector<std::pair<std::string, Bytes>> chunks = {{"VP8X", canvas}, {"ANIM", {0, 0, 0, 0, 0, 0}}};
    Bytes frame;
    Le24(frame, 0); // offsets, halved
    Le24(frame, 0);
    Le24(frame, 0); // 1 x 1, less one each
    Le24(frame, 0);
    Le24(frame, 100); // milliseconds
    frame.push_back(0);
    // One black pixel: no transform, no colour cache and one symbol in each
    // prefix code, so the pixel itself takes no bits.
    RiffChunk(frame, "VP8L", {0x2F, 0, 0, 0, 0x10, 0x88, 0x88, 0xFE, 0x07, 0, 0, 0});
    for (size_t at = 0; at < frames; ++at)
        chunks.push_back({"ANMF", frame});
    return MakeRiffWebp(chunks);
}

} // namespace test
