#pragma once
// What libheif's decode of a HEIF file's primary picture takes, read from
// the file's own boxes before it starts. A derived picture (a grid, an
// identity) is made by decoding each picture it is derived from once for
// every reference to it: a grid naming one item four times decodes it four
// times, and grids of such grids multiply. Its size is the one those
// decode to through its own transformations (a grid's is its canvas),
// whatever its 'ispe' claims.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "error.h"
#include "heif_meta.h"

namespace imaging {

// A grid on the way to the primary picture, once however often it is decoded.
struct GraphGrid {
    bool unreadable = false;        // its description lies nowhere in the file
    uint64_t width = 0, height = 0; // its canvas as its description says (0 when unread)
    uint64_t cells = 0;             // its references
    // The sizes its cells decode to: the first's, the one with the longest
    // side, and their pixels together (0 when a cell's size is not known).
    uint64_t cellWidth = 0, cellHeight = 0;
    uint64_t longestCellWidth = 0, longestCellHeight = 0;
    double cellPixels = 0;
};

struct DecodeGraph {
    bool read = false;    // the boxes were read
    bool derived = false; // the primary picture is a grid or an identity
    // The size the primary picture decodes to, its own transformations
    // made; 0 x 0 when the boxes do not tell (a picture derived from itself,
    // from a kind of picture not sized here or from one without an 'ispe',
    // or transformed in a way libheif refuses).
    uint64_t width = 0, height = 0;
    // The coded pictures its decode makes, each as often as it is made
    // (kManyCodedPictures when that is more).
    uint64_t codedPictures = 0;
    // The largest of them by its 'ispe', and whether any has none.
    uint64_t codedWidth = 0, codedHeight = 0;
    bool codedUnsized = false;
    std::vector<GraphGrid> grids;
};

inline constexpr uint64_t kManyCodedPictures = uint64_t(1) << 48;

// Reads the graph from the 'meta' box read from `data` (the file's first
// bytes) and, for a grid's description past them, from the file of
// `fileSize` bytes through `read`.
DecodeGraph ReadDecodeGraph(const MetaBoxes& meta, const unsigned char* data, size_t size, uint64_t fileSize,
                            const ReadItemBytes& read);

// Why a derived primary picture's size is not told: the description of a
// grid on the way cannot be read, or its size cannot be told otherwise.
Error UnsizedPicture(const DecodeGraph& graph);

// Refuses, before anything is decoded, a picture whose decode its file of
// `fileSize` bytes cannot account for: more coded pictures than it has room
// for, or a grid on the way whose description cannot be read, whose
// canvas its cells do not cover or is larger than the library converts,
// or whose cells are larger than its canvas.
Error CheckDecodeGraph(const DecodeGraph& graph, uint64_t fileSize);

} // namespace imaging
