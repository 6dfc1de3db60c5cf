/*
 * Looks into a HEIF file's top-level boxes and its 'meta' box without libheif. It finds where the
 * 'meta' box ends so that the head read covers it, refuses a primary picture whose chain of
 * sources loops or runs too deep, and takes the primary picture's Exif item out of the file or the
 * 'idat' box. WalkSources uses an explicit stack and a state for each item, and WalkFileBoxes
 * steps through top-level headers with InputFile reads. FileBytes wraps the file as the
 * ReadItemBytes reader that the readers of items take, and that reader borrows the file.
 */
#include "heif_derived.h"

#include <algorithm>
#include <map>
#include <utility>

#include "box_header.h"
#include "file_io.h"
#include "heif_meta.h"

namespace imaging {
namespace {

// A head of up to 64 KiB is read whatever the boxes say; only a 'meta' box ending within
// kMostMetaEnd stretches it.
constexpr size_t kHeadBytes = 64 << 10;
constexpr size_t kMostMetaEnd = 16 << 20;
// An Exif block larger than this is not a camera's.
constexpr uint64_t kMostExifBytes = 1 << 20;

uint32_t TypeOf(const MetaBoxes& meta, uint64_t id)
{
    const auto found = meta.types.find(id);
    return found == meta.types.end() ? 0u : found->second;
}

// Unlike the decode graph's version, this one counts references from any item as sources.
const std::vector<uint64_t>& SourcesOf(const MetaBoxes& meta, uint64_t id)
{
    static const std::vector<uint64_t> none;
    const auto found = meta.sources.find(id);
    return found == meta.sources.end() ? none : found->second;
}

// Walks the pictures the primary one is made of, each once, without
// recursion (a hostile chain may be long): whether it reaches itself or
// goes deeper than kMostDerivedSteps, and whether it is made of HEVC
// pictures through grids and identities alone.
struct Walk {
    bool loop = false;
    bool tooDeep = false;
    bool hevcOnly = true;
};

Walk WalkSources(const MetaBoxes& meta)
{
    Walk walk;
    // An item missing from the map (0) is unseen, kOnPath marks one on the current chain and kDone
    // marks one fully walked.
    enum State { kOnPath = 1, kDone = 2 };
    std::map<uint64_t, int> state;
    std::vector<std::pair<uint64_t, size_t>> path{{meta.primary, 0}}; // item, next source to visit
    state[meta.primary] = kOnPath;
    while (!path.empty()) {
        auto& [id, next] = path.back();
        const std::vector<uint64_t>& sources = SourcesOf(meta, id);
        const uint32_t type = TypeOf(meta, id);
        // On the first visit of each item, a leaf must be 'hvc1' and an item with sources must be
        // a grid or an identity; an overlay with sources, for example, clears hevcOnly.
        if (next == 0) {
            const bool derived = type == FourCc("grid") || type == FourCc("iden");
            if (sources.empty() ? type != FourCc("hvc1") : !derived)
                walk.hevcOnly = false;
        }
        if (next == sources.size()) {
            state[id] = kDone;
            path.pop_back();
            continue;
        }
        const uint64_t source = sources[next++];
        // operator[] adds an unseen item as 0, and the reference into the map stays valid while
        // path grows.
        int& seen = state[source];
        if (seen == kOnPath) {
            walk.loop = true;
            return walk;
        }
        if (seen == kDone)
            continue;
        // The walk is refused as too deep when the chain already holds more than kMostDerivedSteps
        // items.
        if (path.size() > size_t(kMostDerivedSteps)) {
            walk.tooDeep = true;
            return walk;
        }
        seen = kOnPath;
        path.emplace_back(source, 0);
    }
    return walk;
}

} // namespace

DerivedItems CheckDerivedItems(const unsigned char* data, size_t size)
{
    DerivedItems items;
    MetaBoxes meta;
    // Boxes that cannot be read give the default result, with nothing refused.
    if (!ReadMeta(data, size, meta))
        return items;
    const Walk walk = WalkSources(meta);
    if (walk.loop)
        items.refused = Error(ErrorCode::Unreadable, "is damaged: its picture is derived from itself");
    else if (walk.tooDeep)
        items.refused = Error(ErrorCode::Unreadable, "is damaged: its picture is derived through more than " +
                                                         std::to_string(kMostDerivedSteps) + " pictures");
    // Requires that locations were read, that the walk found HEVC pictures reached only through
    // grids and identities, and that every typed item other than an identity has a location.
    items.datalessIdentities =
        meta.locationsRead && walk.hevcOnly && std::all_of(meta.types.begin(), meta.types.end(), [&](const auto& item) {
            return item.second == FourCc("iden") || meta.locations.count(item.first) != 0;
        });
    return items;
}

void WalkFileBoxes(const InputFile& file, const std::function<bool(size_t at, const BoxHeader& box)>& visit)
{
    const size_t end = file.Size();
    BoxHeader box;
    // Stops when fewer than 8 bytes remain, when a read fails, when ReadBoxHeader rejects a header
    // against the bytes left, or when visit returns false.
    for (size_t at = 0; end - at >= 8; at += size_t(box.size)) {
        unsigned char header[16] = {};
        // Near the end of the file fewer than 16 bytes are read, and the rest of header stays
        // zero.
        const size_t available = std::min<size_t>(16, end - at);
        if (file.ReadAt(at, header, available) || !ReadBoxHeader(header, available, end - at, box) || !visit(at, box))
            return;
    }
}

size_t MetaBoxEnd(const InputFile& file)
{
    size_t end = 0;
    WalkFileBoxes(file, [&](size_t at, const BoxHeader& box) {
        if (box.type != FourCc("meta"))
            return true;
        // The first 'meta' box ends the walk; its end is kept only within kMostMetaEnd, otherwise
        // 0 is left.
        if (at + box.size <= kMostMetaEnd)
            end = size_t(at + box.size);
        return false;
    });
    return end;
}

Error ReadThroughMeta(const InputFile& file, std::vector<unsigned char>& head)
{
    // A 10 MB file whose 'meta' box ends at 200 KiB reads 200 KiB, a 30 KB file reads all 30 KB,
    // and a 'meta' box ending past 16 MiB leaves the read at 64 KiB.
    return file.ReadHead(std::max(std::min(file.Size(), kHeadBytes), MetaBoxEnd(file)), head);
}

ReadItemBytes FileBytes(const InputFile& file, std::string pastTheEnd)
{
    // The file is held by reference, so it must outlive the reader; the message is moved into the
    // closure.
    return [&file, pastTheEnd = std::move(pastTheEnd)](uint64_t offset, size_t size, unsigned char* out) {
        // The offset is compared first and then size against what is left, so offset + size is
        // never formed and cannot wrap.
        if (offset > file.Size() || size > file.Size() - offset)
            return Error(ErrorCode::Unreadable, pastTheEnd);
        return file.ReadAt(size_t(offset), out, size);
    };
}

std::string PrimaryExifItem(const unsigned char* data, size_t size, const ReadItemBytes& read)
{
    MetaBoxes meta;
    if (!ReadMeta(data, size, meta) || !meta.locationsRead)
        return {};
    // The first Exif item that describes the primary picture and has a location decides the
    // result; any failure on it returns empty without trying another.
    for (const auto& [id, described] : meta.describes) {
        const auto location = meta.locations.find(id);
        if (TypeOf(meta, id) != FourCc("Exif") ||
            std::find(described.begin(), described.end(), meta.primary) == described.end() ||
            location == meta.locations.end())
            continue;
        const auto& [method, extents] = location->second;
        uint64_t total = 0;
        // Each extent counts for at most one byte past the limit, so lengths from the file cannot
        // wrap the total yet can still exceed it.
        for (const ItemExtent& extent : extents)
            total += std::min(extent.length, kMostExifBytes + 1);
        // Only construction method 0 (offsets in the file) and method 1 (offsets in 'idat') are
        // read.
        if ((method != 0 && method != 1) || total > kMostExifBytes)
            return {};
        std::string item;
        for (const ItemExtent& extent : extents) {
            const size_t at = item.size();
            item.resize(at + size_t(extent.length));
            auto* out = reinterpret_cast<unsigned char*>(item.data() + at);
            if (method == 1) {
                // A fresh copy of the cursor is taken for each extent, so each offset counts from
                // the start of 'idat'; an offset above SIZE_MAX is clamped so that Skip fails
                // rather than truncating the offset.
                Cursor idat = meta.idat;
                if (!idat.Skip(size_t(std::min<uint64_t>(extent.offset, SIZE_MAX))) || idat.Left() < extent.length)
                    return {};
                std::copy_n(idat.Here(), size_t(extent.length), out);
            } else if (read(extent.offset, size_t(extent.length), out)) {
                return {};
            }
        }
        return item;
    }
    return {};
}

} // namespace imaging
