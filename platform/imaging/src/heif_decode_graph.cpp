/*
 * Works out, from a HEIF file's boxes alone, what libheif's decode of the primary picture will
 * make, and refuses a decode the file cannot account for. ReadDecodeGraph runs GraphReader over
 * the items the primary one is derived from, sources before the items made from them. Each item
 * becomes one Node, stored in m_nodes so it is worked out once, while a derived item adds a
 * source's coded pictures once per reference. Along the way the largest coded size, any unsized
 * coded picture and every grid met are written into the DecodeGraph. CheckDecodeGraph then sets
 * those figures against the file size and the library's limits.
 */
#include "heif_decode_graph.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "box_header.h"
#include "heif_grid_data.h"
#include "heif_layout.h"
#include "heif_transforms.h"
#include "picture_limits.h"

namespace imaging {
namespace {

// The item's type from the 'meta' box, or 0 for an id with no type; 0 matches none of the kinds
// tested here.
uint32_t TypeOf(const MetaBoxes& meta, uint64_t id)
{
    const auto found = meta.types.find(id);
    return found == meta.types.end() ? 0u : found->second;
}

// The kinds of item libheif makes from other pictures; any other picture
// is decoded from its own data, whatever it refers to.
bool Derives(uint32_t type) { return type == FourCc("grid") || type == FourCc("iden") || type == FourCc("iovl"); }

// Any item that is not a grid, identity or overlay is a leaf here even when it has references,
// because it is decoded from its own data; the shared empty vector lets callers keep a reference
// to the result.
const std::vector<uint64_t>& SourcesOf(const MetaBoxes& meta, uint64_t id)
{
    static const std::vector<uint64_t> none;
    const auto found = meta.sources.find(id);
    return found == meta.sources.end() || !Derives(TypeOf(meta, id)) ? none : found->second;
}

// An item once decoded: the size it decodes to and the coded pictures that
// takes.
struct Node {
    bool sized = false;
    uint64_t width = 0, height = 0;
    // Counted once per reference on each path: a grid naming one item four times holds 4, and a
    // grid naming that grid twice holds 8.
    uint64_t codedPictures = 0;
};

// Both counts are already at most kManyCodedPictures (2^48), so a + b cannot wrap before the cap
// is applied.
uint64_t Sum(uint64_t a, uint64_t b) { return std::min(a + b, kManyCodedPictures); }

class GraphReader {
public:
    GraphReader(const MetaBoxes& meta, const unsigned char* data, size_t size, uint64_t fileSize,
                const ReadItemBytes& read)
        : m_meta(meta), m_data(data), m_size(size), m_fileSize(fileSize), m_read(read)
    {
    }

    // Walks the pictures the primary one is made of, each once and without
    // recursion (a hostile chain may be long); false when it reaches itself.
    bool Walk(DecodeGraph& graph)
    {
        // onPath holds the chain from the primary item to the current one, and meeting any of them
        // again is a loop. Each path entry keeps how many of its sources have been taken, so an
        // item is made only after all of its sources.
        std::set<uint64_t> onPath{m_meta.primary};
        std::vector<std::pair<uint64_t, size_t>> path{{m_meta.primary, 0}}; // item, next source to visit
        while (!path.empty()) {
            auto& [id, next] = path.back();
            const std::vector<uint64_t>& sources = SourcesOf(m_meta, id);
            // All sources are made, so their nodes exist: the item is made now and leaves the
            // path.
            if (next == sources.size()) {
                m_nodes[id] = Make(id, sources, graph);
                onPath.erase(id);
                path.pop_back();
                continue;
            }
            // next is advanced before path grows, because emplace_back may move the entry that id
            // and next refer to.
            const uint64_t source = sources[next++];
            if (onPath.count(source))
                return false;
            // An item made already is not walked again; Make still counts its coded pictures for
            // this reference.
            if (m_nodes.count(source))
                continue;
            onPath.insert(source);
            path.emplace_back(source, 0);
        }
        // The primary entry is the last one popped, so its node exists here; graph keeps 0 x 0
        // when that node is unsized.
        const Node& primary = m_nodes[m_meta.primary];
        graph.codedPictures = primary.codedPictures;
        if (primary.sized) {
            graph.width = primary.width;
            graph.height = primary.height;
        }
        return true;
    }

private:
    // A coded item is worth 1 coded picture and its 'ispe' size. The largest area seen is compared
    // in double so that two large sides cannot wrap: 512 x 512 (262144) replaces 640 x 400
    // (256000).
    Node Make(uint64_t id, const std::vector<uint64_t>& sources, DecodeGraph& graph)
    {
        Node node;
        const uint32_t type = TypeOf(m_meta, id);
        if (!Derives(type)) {
            node.codedPictures = 1;
            const ItemProperties properties = ReadItemProperties(m_meta, id);
            node.sized = properties.width && properties.height && !properties.sizeDamaged;
            if (node.sized) {
                node.width = properties.width;
                node.height = properties.height;
                if (double(node.width) * double(node.height) > double(graph.codedWidth) * double(graph.codedHeight)) {
                    graph.codedWidth = node.width;
                    graph.codedHeight = node.height;
                }
            } else {
                // A single coded picture without a usable size marks the whole graph, and
                // CodedPixels then falls back to the picture's own size.
                graph.codedUnsized = true;
            }
        } else {
            // A derived item costs the coded pictures of every reference, repeated ones included.
            for (uint64_t source : sources)
                node.codedPictures = Sum(node.codedPictures, m_nodes[source].codedPictures);
            if (type == FourCc("grid"))
                node.sized = Grid(id, sources, graph, node);
            else if (type == FourCc("iden") && sources.size() == 1 && m_nodes[sources[0]].sized) {
                node.sized = true;
                node.width = m_nodes[sources[0]].width;
                node.height = m_nodes[sources[0]].height;
            }
        }
        // When TransformedSize returns false for the item's own transformations, the item is left
        // unsized.
        node.sized = node.sized && TransformedSize(m_meta, id, node.width, node.height);
        return node;
    }

    // Notes the grid `id` and sizes `node` by its canvas; false when its
    // description cannot be read.
    bool Grid(uint64_t id, const std::vector<uint64_t>& sources, DecodeGraph& graph, Node& node)
    {
        GraphGrid grid;
        GridData data;
        // The description may lie past the bytes already read, in which case it is fetched through
        // m_read; Unreadable means it was found nowhere.
        const GridDataFound found = ReadGridData(m_meta, id, m_data, m_size, m_fileSize, m_read, data);
        grid.unreadable = found == GridDataFound::Unreadable;
        if (found == GridDataFound::Read) {
            grid.width = data.width;
            grid.height = data.height;
        }
        // cells counts references, so a repeated cell counts each time, just as it is decoded each
        // time.
        grid.cells = sources.size();
        bool cellsSized = true;
        for (uint64_t source : sources) {
            const Node& cell = m_nodes[source];
            cellsSized = cellsSized && cell.sized;
            if (!cell.sized)
                continue;
            if (!grid.cellWidth) {
                grid.cellWidth = cell.width;
                grid.cellHeight = cell.height;
            }
            // The longest cell is the one with the longest single side; it is later checked
            // against the canvas's longer side.
            if (std::max(cell.width, cell.height) > std::max(grid.longestCellWidth, grid.longestCellHeight)) {
                grid.longestCellWidth = cell.width;
                grid.longestCellHeight = cell.height;
            }
            grid.cellPixels += double(cell.width) * double(cell.height);
        }
        // One unsized cell makes the total unknown, and 0 turns off the coverage check so that a
        // partial sum cannot refuse the grid.
        if (!cellsSized)
            grid.cellPixels = 0;
        graph.grids.push_back(grid);
        // An unread description leaves the canvas at 0 x 0 and the node unsized.
        node.width = grid.width;
        node.height = grid.height;
        return found == GridDataFound::Read;
    }

    const MetaBoxes& m_meta;
    const unsigned char* m_data;
    size_t m_size;
    uint64_t m_fileSize;
    const ReadItemBytes& m_read;
    std::map<uint64_t, Node> m_nodes;
};

std::string Sides(uint64_t width, uint64_t height) { return std::to_string(width) + " x " + std::to_string(height); }

} // namespace

DecodeGraph ReadDecodeGraph(const MetaBoxes& meta, const unsigned char* data, size_t size, uint64_t fileSize,
                            const ReadItemBytes& read)
{
    DecodeGraph graph;
    graph.read = true;
    const uint32_t type = TypeOf(meta, meta.primary);
    // Only grids and identities count as derived; CodedPixels trusts the 'ispe' of any other
    // primary item, overlays included.
    graph.derived = type == FourCc("grid") || type == FourCc("iden");
    GraphReader reader(meta, data, size, fileSize, read);
    // On a loop the partly filled graph is dropped, because the counts and grids gathered before
    // the loop was found would describe only part of the decode.
    if (reader.Walk(graph))
        return graph;
    // Derived from itself: nothing is sized or counted.
    DecodeGraph looped;
    looped.read = true;
    looped.derived = graph.derived;
    return looped;
}

Error UnsizedPicture(const DecodeGraph& graph)
{
    // libheif would read it from elsewhere (even from this file, for data
    // it says lies in another) and size the canvas by what it finds there.
    for (const GraphGrid& grid : graph.grids)
        if (grid.unreadable)
            return Damaged("the description of its grid cannot be read");
    return Damaged("the size of its picture cannot be told from its file");
}

Error CheckDecodeGraph(const DecodeGraph& graph, uint64_t fileSize)
{
    // An unreadable grid is refused first, since its canvas, and with it the size checks, is
    // missing.
    for (const GraphGrid& grid : graph.grids)
        if (grid.unreadable)
            return UnsizedPicture(graph);
    // Each coded picture needs at least kMinTileBytes of file; dividing the file size, rather than
    // multiplying the count, cannot overflow.
    if (graph.codedPictures > fileSize / kMinTileBytes)
        return Damaged("its picture is made of " + std::to_string(graph.codedPictures) +
                       " coded pictures, more than its file has room for");
    for (const GraphGrid& grid : graph.grids) {
        // A grid whose canvas was not read skips the size checks.
        if (!grid.width || !grid.height)
            continue;
        // Four cells of 256 x 256 cover 262144 pixels, so a 1024 x 1024 canvas (1048576) is
        // refused.
        if (grid.cellPixels > 0 && double(grid.width) * double(grid.height) > grid.cellPixels)
            return Damaged("its picture (" + Sides(grid.width, grid.height) + " pixels) is larger than its tiles (" +
                           std::to_string(grid.cells) + " of " + Sides(grid.cellWidth, grid.cellHeight) + ") cover");
        // Each cell is decoded at its own size: none may be larger than
        // the canvas's longer side needs.
        if (std::max(grid.longestCellWidth, grid.longestCellHeight) > InCodingBlocks(std::max(grid.width, grid.height)))
            return Damaged("its tiles (" + Sides(grid.longestCellWidth, grid.longestCellHeight) +
                           ") are larger than its picture");
        // The canvas itself must be within the library's limits, whatever the primary picture
        // reports.
        if (Error tooLarge = CheckPictureLimits(grid.width, grid.height))
            return tooLarge;
    }
    return {};
}

} // namespace imaging
