#pragma once
// HEIF files of any items for tests that need what encoders do not write:
// HEVC pictures coded losslessly by x265 with a chosen colour signal in
// their stream, and a container whose boxes are laid out item by item
// (repeated 'pitm' boxes and 'ipma' entries included).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// What a stream's video usability information says of its colours.
struct StreamSignal {
    bool present = true; // false: no video signal type at all
    bool fullRange = true;
    int primaries = 1, transfer = 13, matrix = 6; // H.273 code points
};

// 4:2:0 planes of `bits` (8 or 10) per sample: Y at width x height, Cb and
// Cr at half that (rounded up).
struct YccPlanes {
    unsigned width = 0, height = 0;
    int bits = 8;
    std::vector<uint16_t> plane[3];
};

// A coded picture: its whole 'hvcC' box and its NAL units, each after a
// 4-byte size.
struct CodedPicture {
    std::string hvcC;
    std::string data;
};

// Codes `planes` losslessly (the decoder gives them back exactly). Throws
// std::runtime_error when x265 cannot.
CodedPicture EncodeLossless(const YccPlanes& planes, const StreamSignal& signal);

// An 8-bit 4:2:0 square of `side` pixels, each plane one value.
YccPlanes FlatPlanes(unsigned side, uint16_t luma, uint16_t cb, uint16_t cr);

// An 8-bit 4:2:0 picture of 64 x 48, its luma a ramp from the left
// (`rising`) or the right, its chroma grey.
YccPlanes RampPlanes(bool rising);

// Property boxes, whole.
std::string Ispe(unsigned width, unsigned height);
std::string Irot(int quarterTurns);
std::string Imir(int axis);
// A crop to `width` x `height` around the centre moved by (`dx`, `dy`)
// pixels (whole numbers only).
std::string Clap(unsigned width, unsigned height, int dx, int dy);
std::string Nclx(int primaries, int transfer, int matrix, bool fullRange);
std::string IccColr(const std::string& profile);
// A grid item's data (always with 32-bit sides).
std::string GridData(unsigned rows, unsigned columns, unsigned width, unsigned height);

struct HeifItem {
    uint32_t id = 0;
    std::string type; // "hvc1", "grid", "iden", ...
    std::string data; // in 'mdat'; none for an item without data
    // Listed among the items' places ('iloc'), with no extents when it has
    // no data; writers leave out a derived picture without data.
    bool located = true;
};

// Properties by their number in 'ipco' (from 1), with whether each is essential.
using Associations = std::vector<std::pair<unsigned, bool>>;

struct HeifFile {
    std::vector<uint32_t> primaries; // one 'pitm' each, in this order
    std::vector<HeifItem> items;
    std::vector<std::string> properties;                    // 'ipco', numbered from 1
    std::vector<std::pair<uint32_t, Associations>> entries; // 'ipma', in this order
    struct Reference {
        std::string type; // "dimg", ...
        uint32_t from = 0;
        std::vector<uint32_t> to;
    };
    std::vector<Reference> references;
};

std::string WriteHeifFile(const HeifFile& file);

// Hostile derivations, for the tests of what decoding a picture may cost
// and what size it is listed at.

// An identity as the primary item over `levels` grids, each of 2 x 2
// references to the grid below it and the lowest to `tile` (coded, `side`
// pixels square): a file of 1.5 kB whose picture decodes that one
// coded picture 4^levels times. Each grid's canvas and 'ispe' are what its
// cells cover, and so is the identity's. Items: 1 the tile, 2 the top grid
// and on down, then the identity.
HeifFile IdentityOverNestedGrids(const CodedPicture& tile, unsigned side, int levels);

// An identity as the primary item (2) over `source` (1, coded at `width` x
// `height`), whose own 'ispe' claims `claimedWidth` x `claimedHeight`.
HeifFile IdentityClaimingSize(const CodedPicture& source, unsigned width, unsigned height, unsigned claimedWidth,
                              unsigned claimedHeight);

} // namespace testsupport
