/*
 * Builds HEIF test files byte by byte: EncodeLossless codes YCbCr planes with x265 into an 'hvcC'
 * box and size-prefixed NAL units, small helpers build whole property boxes, and WriteHeifFile
 * lays a HeifFile out as 'ftyp', 'meta' and 'mdat'. Every box is written through a Boxes writer,
 * whose Open or OpenFull returns a place that Close later patches with the box's size.
 * WriteHeifFile builds 'meta' twice: first to learn its size, then with the data offsets that size
 * implies. The two derivation builders only fill a HeifFile, numbering properties by their place
 * in 'ipco'.
 */
#include "heif_items.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <x265.h>

#include "box_writer.h"

namespace testsupport {
namespace {

// Parameter sets are kept bare, without a size prefix, indexed by NAL type minus 32; data keeps
// each unit's 4-byte size, as it goes into 'mdat' that way.
struct CodedUnits {
    std::vector<std::string> parameterSets[3]; // video, sequence, picture
    std::string data;
};

// Sorts x265's NAL units (each after its 4-byte size) into the parameter
// sets of 'hvcC' and the picture's data; its information messages go.
void Keep(const x265_nal* nals, uint32_t count, CodedUnits& units)
{
    // The 4-byte prefix is there because EncodeLossless turns Annex B start codes off.
    for (uint32_t i = 0; i < count; ++i) {
        const auto* payload = reinterpret_cast<const char*>(nals[i].payload);
        const std::string unit(payload, nals[i].sizeBytes);
        // Types 32 to 34 go to sets 0 to 2. Other types below 32 are picture data, and types above
        // 34 are dropped.
        if (nals[i].type >= 32 && nals[i].type <= 34)
            units.parameterSets[nals[i].type - 32].push_back(unit.substr(4));
        else if (nals[i].type < 32)
            units.data += unit;
    }
}

// Writes the fixed configuration fields, then one array each for video, sequence and picture
// parameter sets, even when an array is empty.
std::string HvcC(const CodedUnits& units, int bits)
{
    Boxes b;
    const size_t box = b.Open("hvcC");
    b.U8(1);                // version
    b.U8(bits > 8 ? 2 : 1); // Main or Main 10
    // These are profile compatibility flags, counted from the top bit: Main marks flags 1 and 2,
    // and Main 10 marks only flag 2.
    b.U32(bits > 8 ? 0x20000000 : 0x60000000);
    for (int i = 0; i < 6; ++i) // constraint flags
        b.U8(0);
    // The level is stored as 30 times the level number: 30 × 4 = 120.
    b.U8(120); // level 4
    // Four reserved one bits, then a minimum spatial segmentation of 0.
    b.U16(0xF000);
    b.U8(0xFC);
    b.U8(0xFC | 1); // 4:2:0
    // Five reserved one bits above the depth minus 8, so 10 bits gives 0xFA and 8 bits gives 0xF8.
    b.U8(0xF8 | unsigned(bits - 8));
    b.U8(0xF8 | unsigned(bits - 8));
    b.U16(0);         // frame rate
    b.U8(1 << 3 | 3); // one temporal layer, 4-byte NAL sizes
    b.U8(3);
    for (int set = 0; set < 3; ++set) {
        // The top bit marks the array as complete. The low six bits hold the NAL type.
        b.U8(0x80 | unsigned(32 + set));
        b.U16(unsigned(units.parameterSets[set].size()));
        for (const std::string& unit : units.parameterSets[set]) {
            b.U16(unsigned(unit.size()));
            b.Raw(unit);
        }
    }
    b.Close(box);
    return b.Bytes();
}

std::string FullBox(const char* type, unsigned version, const std::string& payload)
{
    Boxes b;
    const size_t box = b.OpenFull(type, version, 0);
    b.Raw(payload);
    b.Close(box);
    return b.Bytes();
}

} // namespace

// Chroma sides round up: a side of 5 gives 3 × 3 chroma planes. The depth stays at the default of
// 8.
YccPlanes FlatPlanes(unsigned side, uint16_t luma, uint16_t cb, uint16_t cr)
{
    YccPlanes planes;
    planes.width = planes.height = side;
    const unsigned half = (side + 1) / 2;
    planes.plane[0].assign(size_t(side) * side, luma);
    planes.plane[1].assign(size_t(half) * half, cb);
    planes.plane[2].assign(size_t(half) * half, cr);
    return planes;
}

YccPlanes RampPlanes(bool rising)
{
    YccPlanes planes;
    planes.width = 64;
    planes.height = 48;
    for (unsigned y = 0; y < 48; ++y)
        for (unsigned x = 0; x < 64; ++x)
            planes.plane[0].push_back(uint16_t(rising ? 30 + 3 * x : 220 - 3 * x));
    planes.plane[1].assign(32 * 24, 128);
    planes.plane[2].assign(32 * 24, 128);
    return planes;
}

CodedPicture EncodeLossless(const YccPlanes& planes, const StreamSignal& signal)
{
    // x265 gives one build per bit depth, and this returns null when no build codes that depth.
    const x265_api* api = x265_api_get(planes.bits);
    if (!api)
        throw std::runtime_error("x265 cannot code this depth");
    std::unique_ptr<x265_param, void (*)(x265_param*)> param(api->param_alloc(), api->param_free);
    if (!param || api->param_default_preset(param.get(), "ultrafast", nullptr) < 0)
        throw std::runtime_error("x265 has no parameters");
    x265_param& p = *param;
    p.sourceWidth = int(planes.width);
    p.sourceHeight = int(planes.height);
    p.fpsNum = 1;
    p.fpsDenom = 1;
    p.internalCsp = X265_CSP_I420;
    p.bLossless = 1;
    // Annex B off makes each NAL payload start with its 4-byte size, which Keep strips. With
    // headers not repeated, the parameter sets come only from encoder_headers.
    p.bAnnexB = 0;
    p.bRepeatHeaders = 0;
    p.bEmitInfoSEI = 0;
    p.keyframeMax = 1;
    p.totalFrames = 1;
    p.frameNumThreads = 1;
    p.logLevel = X265_LOG_NONE;
    p.vui.bEnableVideoSignalTypePresentFlag = signal.present ? 1 : 0;
    // In the VUI, video format 5 means unspecified.
    p.vui.videoFormat = 5;
    p.vui.bEnableVideoFullRangeFlag = signal.fullRange ? 1 : 0;
    p.vui.bEnableColorDescriptionPresentFlag = signal.present ? 1 : 0;
    p.vui.colorPrimaries = signal.primaries;
    p.vui.transferCharacteristics = signal.transfer;
    p.vui.matrixCoeffs = signal.matrix;
    std::unique_ptr<x265_encoder, void (*)(x265_encoder*)> encoder(api->encoder_open(param.get()), api->encoder_close);
    if (!encoder)
        throw std::runtime_error("x265 refuses the parameters");
    CodedUnits units;
    x265_nal* nals = nullptr;
    uint32_t count = 0;
    if (api->encoder_headers(encoder.get(), &nals, &count) < 0)
        throw std::runtime_error("x265 wrote no parameter sets");
    Keep(nals, count, units);

    std::unique_ptr<x265_picture, void (*)(x265_picture*)> picture(api->picture_alloc(), api->picture_free);
    api->picture_init(param.get(), picture.get());
    picture->bitDepth = planes.bits;
    picture->colorSpace = X265_CSP_I420;
    // The narrowed copies must outlive the encode calls, because the picture's planes point into
    // them.
    std::vector<uint8_t> narrow[3];
    for (int c = 0; c < 3; ++c) {
        const unsigned width = c ? (planes.width + 1) / 2 : planes.width;
        if (planes.bits > 8) {
            // Deeper samples go in as they are, and the stride counts bytes, 2 per sample.
            picture->planes[c] = const_cast<uint16_t*>(planes.plane[c].data());
            picture->stride[c] = int(width * 2);
        } else {
            // Each 16-bit sample is converted to one byte, so for 8-bit pictures only values up to
            // 255 keep their value.
            narrow[c].assign(planes.plane[c].begin(), planes.plane[c].end());
            picture->planes[c] = narrow[c].data();
            picture->stride[c] = int(width);
        }
    }
    // The picture comes out at once or when the encoder is flushed.
    int made = api->encoder_encode(encoder.get(), &nals, &count, picture.get(), nullptr);
    // A positive result means NAL units came out. If they gave no picture data, a flush with a
    // null picture is tried. A flush that returns 0 ends the loop, and so does any data that has
    // been kept.
    while (made > 0 || (made == 0 && units.data.empty())) {
        if (made > 0)
            Keep(nals, count, units);
        if (!units.data.empty())
            break;
        made = api->encoder_encode(encoder.get(), &nals, &count, nullptr, nullptr);
        if (made == 0)
            break;
    }
    if (made < 0 || units.data.empty())
        throw std::runtime_error("x265 coded no picture");
    return {HvcC(units, planes.bits), units.data};
}

// Width and height are stored as 32 bits each, after version 0 and zero flags.
std::string Ispe(unsigned width, unsigned height)
{
    Boxes b;
    b.U32(width);
    b.U32(height);
    return FullBox("ispe", 0, b.Bytes());
}

std::string Irot(int quarterTurns)
{
    Boxes b;
    // Only the low two bits are kept: -1 gives 3 quarter turns.
    b.ByteBox("irot", unsigned(quarterTurns & 3));
    return b.Bytes();
}

std::string Imir(int axis)
{
    Boxes b;
    b.ByteBox("imir", unsigned(axis & 1));
    return b.Bytes();
}

std::string Clap(unsigned width, unsigned height, int dx, int dy)
{
    Boxes b;
    const size_t box = b.Open("clap");
    // Each value is written as a fraction over 1. Negative offsets are written as two's complement
    // through the uint32_t cast.
    for (const int value : {int(width), 1, int(height), 1, dx, 1, dy, 1})
        b.U32(uint32_t(value));
    b.Close(box);
    return b.Bytes();
}

std::string Nclx(int primaries, int transfer, int matrix, bool fullRange)
{
    Boxes b;
    const size_t box = b.Open("colr");
    b.Type("nclx");
    b.U16(unsigned(primaries));
    b.U16(unsigned(transfer));
    b.U16(unsigned(matrix));
    // The full-range flag takes the top bit, and the seven bits below it are zero.
    b.U8(fullRange ? 0x80 : 0);
    b.Close(box);
    return b.Bytes();
}

std::string IccColr(const std::string& profile)
{
    Boxes b;
    const size_t box = b.Open("colr");
    b.Type("prof");
    b.Raw(profile);
    b.Close(box);
    return b.Bytes();
}

std::string GridData(unsigned rows, unsigned columns, unsigned width, unsigned height)
{
    Boxes b;
    // This is version 0. Flags 1 selects 32-bit output sides. Rows and columns are stored minus 1,
    // in one byte each.
    b.U8(0);
    b.U8(1); // 32-bit sides
    b.U8(rows - 1);
    b.U8(columns - 1);
    b.U32(width);
    b.U32(height);
    return b.Bytes();
}

std::string WriteHeifFile(const HeifFile& file)
{
    Boxes ftyp;
    size_t box = ftyp.Open("ftyp");
    ftyp.Type("heic");
    ftyp.U32(0);
    ftyp.Type("mif1");
    ftyp.Type("heic");
    ftyp.Close(box);

    // The meta box's size does not depend on the offsets it holds.
    const auto meta = [&](size_t dataStart) {
        Boxes b;
        const size_t metaBox = b.OpenFull("meta", 0, 0);
        b.PictureHandler();
        size_t inner = 0;
        // One 'pitm' is written per entry, so an empty list gives none and several give repeated
        // boxes.
        for (uint32_t primary : file.primaries) {
            inner = b.OpenFull("pitm", 0, 0);
            b.U16(primary);
            b.Close(inner);
        }
        inner = b.OpenFull("iloc", 1, 0);
        // Offsets and lengths are 4 bytes each. Base offset and index take no bytes.
        b.U8(4 << 4 | 4);
        b.U8(0);
        b.U16(unsigned(
            std::count_if(file.items.begin(), file.items.end(), [](const HeifItem& item) { return item.located; })));
        // The running offset also passes over items left out of 'iloc', because 'mdat' holds every
        // item's data in list order.
        size_t offset = dataStart;
        for (const HeifItem& item : file.items) {
            if (!item.located) {
                offset += item.data.size();
                continue;
            }
            b.U16(item.id);
            b.U16(0); // in this file's 'mdat'
            // The data reference index is 0. An item with empty data gets zero extents.
            b.U16(0);
            b.U16(item.data.empty() ? 0 : 1);
            if (!item.data.empty()) {
                b.U32(uint32_t(offset));
                b.U32(uint32_t(item.data.size()));
            }
            offset += item.data.size();
        }
        b.Close(inner);
        inner = b.OpenFull("iinf", 0, 0);
        b.U16(unsigned(file.items.size()));
        for (const HeifItem& item : file.items) {
            // This is version 2: item id, protection index 0, the four-character type, and an
            // empty name that is only its terminating zero.
            const size_t infe = b.OpenFull("infe", 2, 0);
            b.U16(item.id);
            b.U16(0);
            b.Type(item.type.c_str());
            b.U8(0);
            b.Close(infe);
        }
        b.Close(inner);
        if (!file.references.empty()) {
            inner = b.OpenFull("iref", 0, 0);
            for (const HeifFile::Reference& reference : file.references) {
                const size_t one = b.Open(reference.type.c_str());
                b.U16(reference.from);
                b.U16(unsigned(reference.to.size()));
                for (uint32_t to : reference.to)
                    b.U16(to);
                b.Close(one);
            }
            b.Close(inner);
        }
        const size_t iprp = b.Open("iprp");
        inner = b.Open("ipco");
        for (const std::string& property : file.properties)
            b.Raw(property);
        b.Close(inner);
        inner = b.OpenFull("ipma", 0, 0);
        b.U32(uint32_t(file.entries.size()));
        for (const auto& [id, associations] : file.entries) {
            b.U16(id);
            b.U8(unsigned(associations.size()));
            for (const auto& [number, essential] : associations)
                b.U8((essential ? 0x80 : 0) | number);
        }
        b.Close(inner);
        b.Close(iprp);
        b.Close(metaBox);
        return b.Bytes();
    };
    // The 8 is the 'mdat' header. Every 'meta' field has a fixed width, so the trial build with
    // offset 0 has the final size.
    const size_t dataStart = ftyp.Size() + meta(0).size() + 8;
    std::string out = ftyp.Bytes() + meta(dataStart);
    Boxes mdat;
    box = mdat.Open("mdat");
    for (const HeifItem& item : file.items)
        mdat.Raw(item.data);
    mdat.Close(box);
    return out + mdat.Bytes();
}

HeifFile IdentityOverNestedGrids(const CodedPicture& tile, unsigned side, int levels)
{
    HeifFile file;
    file.items = {{1, "hvc1", tile.data}};
    file.properties = {tile.hvcC, Ispe(side, side)};
    file.entries = {{1, {{1, true}, {2, false}}}};
    // From the lowest grid up: each covers twice the side of what it repeats.
    uint32_t below = 1;
    unsigned canvas = side;
    // Ids run from the lowest grid, levels + 1, up to the top grid, 2. With a side of 64 and 3
    // levels, grids 4, 3 and 2 have canvases of 128, 256 and 512. Each grid references the item
    // below it four times.
    for (int level = levels; level >= 1; --level) {
        const auto id = uint32_t(1 + level);
        canvas *= 2;
        file.items.push_back({id, "grid", GridData(2, 2, canvas, canvas)});
        file.properties.push_back(Ispe(canvas, canvas));
        file.entries.push_back({id, {{unsigned(file.properties.size()), false}}});
        file.references.push_back({"dimg", id, {below, below, below, below}});
        below = id;
    }
    // The identity takes the last 'ispe' pushed, which is the top grid's, or the tile's when
    // levels is 0. Its id follows the grids.
    const auto identity = uint32_t(levels + 2);
    HeifItem item{identity, "iden", ""};
    item.located = false;
    file.items.push_back(item);
    file.entries.push_back({identity, {{unsigned(file.properties.size()), false}}});
    file.references.push_back({"dimg", identity, {below}});
    file.primaries = {identity};
    return file;
}

// Property 2 is the real size and goes to item 1. Property 3 is the claimed size and goes only to
// the identity, item 2.
HeifFile IdentityClaimingSize(const CodedPicture& source, unsigned width, unsigned height, unsigned claimedWidth,
                              unsigned claimedHeight)
{
    HeifFile file;
    HeifItem identity{2, "iden", ""};
    identity.located = false;
    file.items = {{1, "hvc1", source.data}, identity};
    file.properties = {source.hvcC, Ispe(width, height), Ispe(claimedWidth, claimedHeight)};
    file.entries = {{1, {{1, true}, {2, false}}}, {2, {{3, false}}}};
    file.references = {{"dimg", 2, {1}}};
    file.primaries = {2};
    return file;
}

} // namespace testsupport
