#include "heif_grid.h"

#include <algorithm>
#include <cstdint>
#include <lcms2.h>
#include <libheif/heif.h>
#include <memory>
#include <stdexcept>
#include <vector>

#include "box_writer.h"

namespace testsupport {
namespace {

void Check(heif_error error, const char* what)
{
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string(what) + ": " + error.message);
}

// A box inside `file`: where it starts, where its payload starts and where it ends.
struct Box {
    size_t begin = 0, payload = 0, end = 0;
};

uint32_t ReadU32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

// The first box of `type` between `from` and `to` (32-bit sizes, as libheif writes them).
Box Find(const std::string& file, size_t from, size_t to, const char* type)
{
    while (from + 8 <= to) {
        const size_t size = ReadU32(file, from);
        if (size < 8 || from + size > to)
            break;
        if (file.compare(from + 4, 4, type, 4) == 0)
            return {from, from + 8, from + size};
        from += size;
    }
    throw std::runtime_error(std::string("the encoder's file has no '") + type + "' box");
}

// One coded tile: its decoder configuration box and its NAL units.
struct Tile {
    std::string hvcC;
    std::string data;
};

// libheif writes each tile as a file of one picture (no cropping, as the
// tile's sides are multiples of 8); its 'hvcC' property and its 'mdat',
// which holds nothing else, are what the grid needs.
Tile TileOf(const std::string& file)
{
    const Box meta = Find(file, 0, file.size(), "meta");
    const Box iinf = Find(file, meta.payload + 4, meta.end, "iinf");
    const bool oneItem = iinf.payload + 6 <= iinf.end && file[iinf.payload] == 0 && file[iinf.payload + 4] == 0 &&
                         file[iinf.payload + 5] == 1;
    if (!oneItem)
        throw std::runtime_error("the encoder wrote more than one item for a tile");
    const Box iprp = Find(file, meta.payload + 4, meta.end, "iprp");
    const Box ipco = Find(file, iprp.payload, iprp.end, "ipco");
    const Box hvcC = Find(file, ipco.payload, ipco.end, "hvcC");
    const Box mdat = Find(file, 0, file.size(), "mdat");
    return {file.substr(hvcC.begin, hvcC.end - hvcC.begin), file.substr(mdat.payload, mdat.end - mdat.payload)};
}

// The tile at column `col`, row `row`; beyond the picture's right and bottom
// edges it repeats the edge pixels, as a camera pads its last tiles.
template <class Sample>
std::vector<Sample> CutTile(const Sample* rgb, size_t width, size_t height, size_t col, size_t row, unsigned tileWidth,
                            unsigned tileHeight)
{
    std::vector<Sample> tile(size_t(tileWidth) * tileHeight * 3);
    for (size_t y = 0; y < tileHeight; ++y) {
        const size_t sy = std::min(row * tileHeight + y, height - 1);
        for (size_t x = 0; x < tileWidth; ++x) {
            const size_t sx = std::min(col * tileWidth + x, width - 1);
            std::copy_n(rgb + (sy * width + sx) * 3, 3, tile.data() + (y * tileWidth + x) * 3);
        }
    }
    return tile;
}

// A TIFF block holding only the orientation tag, behind the item's offset
// to its header.
std::string ExifItem(int orientation)
{
    Boxes b;
    b.U32(0); // the TIFF header follows at once
    b.Raw(std::string("MM\0*", 4));
    b.U32(8);                     // first directory
    b.U16(1);                     // one entry:
    b.U16(0x0112);                //   Orientation
    b.U16(3);                     //   SHORT
    b.U32(1);                     //   one value,
    b.U16(unsigned(orientation)); //   left-aligned in the value field
    b.U16(0);
    b.U32(0); // no next directory
    return b.Bytes();
}

// 'irot' turns anticlockwise in quarter turns; the EXIF orientation says how
// the stored rows must be turned clockwise to be upright.
unsigned QuarterTurns(int orientation)
{
    switch (orientation) {
    case 1:
        return 0;
    case 3:
        return 2;
    case 6:
        return 3;
    case 8:
        return 1;
    default:
        throw std::runtime_error("a mirroring orientation cannot be stored as a rotation");
    }
}

struct Layout {
    size_t columns, rows;
    uint16_t gridId, exifId; // tiles are items 1..columns*rows
};

// The 'meta' box, with the tiles' and the EXIF block's data placed from
// `dataStart` in the file, one after the other.
std::string Meta(const Layout& layout, size_t width, size_t height, const HeifGridOptions& options,
                 const std::vector<Tile>& tiles, const std::vector<std::string>& configs,
                 const std::vector<size_t>& configOfTile, size_t exifSize, size_t dataStart)
{
    const size_t count = tiles.size();
    const bool wide = width > 0xFFFF || height > 0xFFFF;
    Boxes b;
    const size_t meta = b.OpenFull("meta", 0, 0);

    b.PictureHandler();

    size_t box = b.OpenFull("pitm", 0, 0);
    b.U16(layout.gridId);
    b.Close(box);

    // Version 1 for the grid's construction method (its descriptor lives in 'idat').
    box = b.OpenFull("iloc", 1, 0);
    b.U8(4 << 4 | 4); // 32-bit offsets and lengths
    b.U8(0);          // no base offset, no extent index
    b.U16(unsigned(count + 2));
    auto location = [&](uint16_t id, unsigned method, size_t offset, size_t length) {
        b.U16(id);
        b.U16(method);
        b.U16(0); // this file
        b.U16(1); // one extent
        b.U32(uint32_t(offset));
        b.U32(uint32_t(length));
    };
    size_t offset = dataStart;
    for (size_t i = 0; i < count; ++i) {
        location(uint16_t(i + 1), 0, offset, tiles[i].data.size());
        offset += tiles[i].data.size();
    }
    const size_t gridDescriptorSize = wide ? 12 : 8;
    location(layout.gridId, 1, 0, gridDescriptorSize);
    location(layout.exifId, 0, offset, exifSize);
    b.Close(box);

    box = b.OpenFull("iinf", 0, 0);
    b.U16(unsigned(count + 2));
    auto info = [&](uint16_t id, const char* type, bool hidden) {
        const size_t infe = b.OpenFull("infe", 2, hidden ? 1 : 0);
        b.U16(id);
        b.U16(0); // not protected
        b.Type(type);
        b.U8(0); // empty name
        b.Close(infe);
    };
    for (size_t i = 0; i < count; ++i)
        info(uint16_t(i + 1), "hvc1", true);
    info(layout.gridId, "grid", false);
    info(layout.exifId, "Exif", false);
    b.Close(box);

    box = b.OpenFull("iref", 0, 0);
    size_t reference = b.Open("dimg");
    b.U16(layout.gridId);
    b.U16(unsigned(count));
    for (size_t i = 0; i < count; ++i)
        b.U16(unsigned(i + 1)); // row by row
    b.Close(reference);
    reference = b.Open("cdsc");
    b.U16(layout.exifId);
    b.U16(1);
    b.U16(layout.gridId);
    b.Close(reference);
    b.Close(box);

    box = b.Open("idat");
    b.U8(0);            // version
    b.U8(wide ? 1 : 0); // 32-bit output size when set
    b.U8(unsigned(layout.rows - 1));
    b.U8(unsigned(layout.columns - 1));
    if (wide) {
        b.U32(uint32_t(width));
        b.U32(uint32_t(height));
    } else {
        b.U16(unsigned(width));
        b.U16(unsigned(height));
    }
    b.Close(box);

    // Properties, numbered from 1 in 'ipco' order: the tiles' configurations,
    // the tile size, the picture's size, then its profile and rotation.
    const size_t iprp = b.Open("iprp");
    box = b.Open("ipco");
    for (const std::string& config : configs)
        b.Raw(config);
    auto ispe = [&](size_t w, size_t h) {
        const size_t property = b.OpenFull("ispe", 0, 0);
        b.U32(uint32_t(w));
        b.U32(uint32_t(h));
        b.Close(property);
    };
    ispe(options.tileWidth, options.tileHeight);
    ispe(width, height);
    const unsigned tileSize = unsigned(configs.size() + 1), gridSize = tileSize + 1;
    unsigned next = gridSize + 1, profile = 0, rotation = 0;
    if (!options.icc.empty()) {
        const size_t colr = b.Open("colr");
        b.Type("prof");
        b.Raw(options.icc);
        b.Close(colr);
        profile = next++;
    }
    if (options.rotationProperty) {
        b.ByteBox("irot", QuarterTurns(options.exifOrientation));
        rotation = next++;
    }
    b.Close(box);

    const bool wideIndex = next > 0x80;
    box = b.OpenFull("ipma", 0, wideIndex ? 1 : 0);
    b.U32(uint32_t(count + 1));
    auto associate = [&](unsigned index, bool essential) {
        if (wideIndex)
            b.U16((essential ? 0x8000 : 0) | index);
        else
            b.U8((essential ? 0x80 : 0) | index);
    };
    for (size_t i = 0; i < count; ++i) {
        b.U16(unsigned(i + 1));
        b.U8(2);
        associate(unsigned(configOfTile[i] + 1), true);
        associate(tileSize, false);
    }
    b.U16(layout.gridId);
    b.U8(1 + (profile ? 1 : 0) + (rotation ? 1 : 0));
    associate(gridSize, false);
    if (profile)
        associate(profile, false);
    if (rotation)
        associate(rotation, true);
    b.Close(box);
    b.Close(iprp);

    b.Close(meta);
    return b.Bytes();
}

// Encodes `image` as a file of one picture at libheif's lossy `quality`,
// cut into `slices` slices (rows of coding blocks) by x265, at the
// encoder's fastest preset with `fastest`.
std::string EncodePicture(const heif_image* image, int quality, int slices = 1, bool fastest = false)
{
    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    Check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder), "no HEVC encoder");
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder, heif_encoder_release);
    Check(heif_encoder_set_lossy_quality(encoder.get(), quality), "quality");
    if (slices > 1)
        Check(heif_encoder_set_parameter_string(encoder.get(), "x265:slices", std::to_string(slices).c_str()),
              "slices");
    if (fastest)
        Check(heif_encoder_set_parameter_string(encoder.get(), "preset", "ultrafast"), "preset");
    Check(heif_context_encode_image(context.get(), image, encoder.get(), nullptr, nullptr), "encoding");
    std::string file;
    struct Sink {
        static heif_error Write(heif_context*, const void* data, size_t size, void* target)
        {
            static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
        }
    };
    heif_writer writer{1, Sink::Write};
    Check(heif_context_write(context.get(), &writer, &file), "file");
    return file;
}

using Image = std::unique_ptr<heif_image, void (*)(const heif_image*)>;

// An RGB picture of one interleaved plane of `bitDepth` bits; `stride` is
// set to the plane's bytes per row.
Image InterleavedPicture(size_t width, size_t height, heif_chroma chroma, int bitDepth, uint8_t*& plane, int& stride)
{
    heif_image* raw = nullptr;
    Check(heif_image_create(int(width), int(height), heif_colorspace_RGB, chroma, &raw), "picture");
    Image image(raw, heif_image_release);
    Check(heif_image_add_plane(image.get(), heif_channel_interleaved, int(width), int(height), bitDepth), "plane");
    plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    return image;
}

// The grid of `rgb` (interleaved, rows `width * 3` samples apart), each
// tile coded by `encode` from its samples into a file of one picture.
template <class Sample, class Encode>
std::string WriteGrid(const Sample* rgb, size_t width, size_t height, const HeifGridOptions& options, Encode encode)
{
    if (!rgb || width == 0 || height == 0 || options.tileWidth < 16 || options.tileHeight < 16 ||
        options.tileWidth % 8 || options.tileHeight % 8)
        throw std::runtime_error("no picture, or tiles of an unusable size");
    if (options.exifOrientation < 1 || options.exifOrientation > 8)
        throw std::runtime_error("EXIF orientations run from 1 to 8");
    if (options.rotationProperty)
        QuarterTurns(options.exifOrientation);
    Layout layout{(width + options.tileWidth - 1) / options.tileWidth,
                  (height + options.tileHeight - 1) / options.tileHeight, 0, 0};
    if (layout.columns > 256 || layout.rows > 256 || layout.columns * layout.rows > 0xFFFF - 2 || width > 0xFFFFFFFF ||
        height > 0xFFFFFFFF)
        throw std::runtime_error("too many tiles for one grid");
    layout.gridId = uint16_t(layout.columns * layout.rows + 1);
    layout.exifId = uint16_t(layout.gridId + 1);

    std::vector<Tile> tiles;
    std::vector<std::string> configs; // distinct configurations, shared by the tiles
    std::vector<size_t> configOfTile;
    for (size_t row = 0; row < layout.rows; ++row)
        for (size_t col = 0; col < layout.columns; ++col) {
            tiles.push_back(
                TileOf(encode(CutTile(rgb, width, height, col, row, options.tileWidth, options.tileHeight))));
            const auto same = std::find(configs.begin(), configs.end(), tiles.back().hvcC);
            configOfTile.push_back(size_t(same - configs.begin()));
            if (same == configs.end())
                configs.push_back(tiles.back().hvcC);
        }
    const std::string exif = ExifItem(options.exifOrientation);

    Boxes ftyp;
    const size_t box = ftyp.Open("ftyp");
    ftyp.Type("heic");
    ftyp.U32(0);
    ftyp.Type("mif1");
    ftyp.Type("heic");
    ftyp.Close(box);

    // The meta box's size does not depend on the offsets it holds.
    const size_t metaSize = Meta(layout, width, height, options, tiles, configs, configOfTile, exif.size(), 0).size();
    const size_t dataStart = ftyp.Bytes().size() + metaSize + 8;
    size_t dataSize = exif.size();
    for (const Tile& tile : tiles)
        dataSize += tile.data.size();
    if (dataStart + dataSize > 0xFFFFFFFF)
        throw std::runtime_error("too large for 32-bit offsets");

    std::string file = ftyp.Bytes();
    file += Meta(layout, width, height, options, tiles, configs, configOfTile, exif.size(), dataStart);
    Boxes mdat;
    mdat.U32(uint32_t(8 + dataSize));
    mdat.Type("mdat");
    file += mdat.Bytes();
    for (const Tile& tile : tiles)
        file += tile.data;
    file += exif;
    return file;
}

} // namespace

namespace {

std::string WriteRgbPicture(const unsigned char* rgb, size_t width, size_t height, int quality, int slices,
                            bool fastest)
{
    uint8_t* plane = nullptr;
    int stride = 0;
    const Image image = InterleavedPicture(width, height, heif_chroma_interleaved_RGB, 8, plane, stride);
    for (size_t y = 0; y < height; ++y)
        std::copy_n(rgb + y * width * 3, size_t(width) * 3, plane + size_t(y) * stride);
    return EncodePicture(image.get(), quality, slices, fastest);
}

} // namespace

std::string WriteHeifPicture(const unsigned char* rgb, size_t width, size_t height, int quality, bool fastest)
{
    return WriteRgbPicture(rgb, width, height, quality, 1, fastest);
}

std::string WriteHeifPictureInSlices(const unsigned char* rgb, size_t width, size_t height, int slices, int quality)
{
    return WriteRgbPicture(rgb, width, height, quality, slices, false);
}

std::string WriteHeifPicture(const uint16_t* rgb, size_t width, size_t height, int bitDepth, int quality)
{
    if (bitDepth != 10 && bitDepth != 12)
        throw std::runtime_error("deep pictures are coded at 10 or 12 bits");
    uint8_t* plane = nullptr;
    int stride = 0;
    const Image image = InterleavedPicture(width, height, heif_chroma_interleaved_RRGGBB_BE, bitDepth, plane, stride);
    const uint16_t top = uint16_t((1 << bitDepth) - 1);
    for (size_t y = 0; y < height; ++y)
        for (size_t i = 0; i < width * 3; ++i) {
            const uint16_t v = std::min(rgb[y * width * 3 + i], top);
            plane[size_t(y) * stride + 2 * i] = uint8_t(v >> 8);
            plane[size_t(y) * stride + 2 * i + 1] = uint8_t(v & 0xFF);
        }
    return EncodePicture(image.get(), quality);
}

std::string WriteHeifGrid(const unsigned char* rgb, size_t width, size_t height, const HeifGridOptions& options)
{
    if (options.bits > 8) {
        // The 8-bit samples scaled up to the asked depth.
        const unsigned top = (1u << options.bits) - 1;
        std::vector<uint16_t> deep(width * height * 3);
        for (size_t i = 0; i < deep.size(); ++i)
            deep[i] = uint16_t((rgb[i] * top + 127) / 255);
        return WriteHeifGrid(deep.data(), width, height, options.bits, options);
    }
    return WriteGrid(rgb, width, height, options, [&](const std::vector<unsigned char>& tile) {
        return WriteHeifPicture(tile.data(), options.tileWidth, options.tileHeight, options.quality);
    });
}

std::string WriteHeifGrid(const uint16_t* rgb, size_t width, size_t height, int bitDepth,
                          const HeifGridOptions& options)
{
    return WriteGrid(rgb, width, height, options, [&](const std::vector<uint16_t>& tile) {
        return WriteHeifPicture(tile.data(), options.tileWidth, options.tileHeight, bitDepth, options.quality);
    });
}

std::string SrgbProfile()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    std::string bytes;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    if (bytes.empty())
        throw std::runtime_error("no sRGB profile could be made");
    return bytes;
}

std::string PhotoLikeHeif(size_t width, size_t height)
{
    std::vector<unsigned char> rgb(width * height * 3);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(y * width + x) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / width);
            p[1] = static_cast<unsigned char>(y * 255 / height);
            p[2] = static_cast<unsigned char>((x + y) % 256);
        }
    return WriteHeifGrid(rgb.data(), width, height);
}

} // namespace testsupport
