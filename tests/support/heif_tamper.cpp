/*
 * Alters finished HEIF files in place to make malformed or hostile inputs for tests. Boxes are
 * found by walking 32-bit sizes (Child), and fields are read and written big-endian (Get, Set).
 * When a box changes length, Replace patches the sizes of the boxes around it and shifts 'iloc'
 * places past it. Bits reads and rewrites an HEVC sequence parameter set without its emulation
 * prevention bytes, so its picture size can change. Other helpers turn 'hvcC' and 'mdat' into a
 * stream of size-prefixed units and back, or overwrite single fields that keep every size.
 */
#include "heif_tamper.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

// Reads up to 8 bytes big-endian: 00 00 01 0C gives 268. It throws before reading past the string.
uint64_t Get(const std::string& s, size_t at, int bytes)
{
    if (at + size_t(bytes) > s.size())
        throw std::runtime_error("a field lies beyond the file");
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | uint8_t(s[at + size_t(i)]);
    return value;
}

// Writes only the low `bytes` bytes, big-endian, so higher bits are dropped: 0x1234 in one byte
// writes 0x34.
void Set(std::string& s, size_t at, int bytes, uint64_t value)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        s[at + size_t(i)] = char(value & 0xFF);
}

// A box: where it starts, where its children or fields start, where it ends.
struct Box {
    size_t begin = 0, payload = 0, end = 0;
};

// For these types `payload` skips the 4 bytes of version and flags. For other full boxes such as
// 'ispe' and 'ipma', callers add those 4 bytes themselves.
bool IsFullBox(const std::string& type) { return type == "meta" || type == "iref" || type == "iinf" || type == "iloc"; }

// The first box of `type` among the children of `parent` (the file when none).
Box Child(const std::string& file, const Box* parent, const std::string& type, size_t skip = 0)
{
    // Siblings are walked by their 32-bit sizes. A size under 8, which includes the 0 and 1 forms,
    // or a box running past its parent ends the search.
    size_t at = parent ? parent->payload : 0;
    const size_t end = parent ? parent->end : file.size();
    for (size_t seen = 0; at + 8 <= end;) {
        const size_t size = size_t(Get(file, at, 4));
        if (size < 8 || at + size > end)
            break;
        // `skip` picks a later match: 0 gives the first box of the type and 1 the second.
        if (file.compare(at + 4, 4, type) == 0 && seen++ == skip)
            return {at, at + 8 + (IsFullBox(type) ? 4 : 0), at + size};
        at += size;
    }
    throw std::runtime_error("no '" + type + "' box where one was expected");
}

// Where the fields of one item's location lie in 'iloc'.
struct Location {
    // Apart from id, method and the field widths, these are byte positions in the file, not
    // values, so callers can overwrite the fields.
    uint64_t id = 0;
    int method = 0;
    size_t reference = 0; // its data reference: 2 bytes
    size_t base = 0;
    int baseSize = 0;
    std::vector<size_t> offsets; // of its extents
    int offsetSize = 0;
};

std::vector<Location> Locations(const std::string& file, const Box& iloc)
{
    size_t at = iloc.payload;
    // The version is the byte just after the 8-byte header, ahead of `payload`.
    const int version = int(Get(file, iloc.begin + 8, 1));
    const int offsetSize = int(Get(file, at, 1) >> 4), lengthSize = int(Get(file, at, 1) & 15);
    const int baseSize = int(Get(file, at + 1, 1) >> 4), indexSize = version > 0 ? int(Get(file, at + 1, 1) & 15) : 0;
    at += 2;
    // Item ids and the item count are 16 bits before version 2 and 32 bits from it.
    const int countBytes = version < 2 ? 2 : 4;
    const uint64_t items = Get(file, at, countBytes);
    at += size_t(countBytes);
    std::vector<Location> locations;
    for (uint64_t i = 0; i < items; ++i) {
        Location location;
        location.id = Get(file, at, countBytes);
        at += size_t(countBytes);
        if (version > 0) {
            // The construction method is the low 4 bits of a 16-bit field, and it exists only from
            // version 1.
            location.method = int(Get(file, at, 2) & 15);
            at += 2;
        }
        location.reference = at;
        at += 2;
        location.base = at;
        location.baseSize = baseSize;
        at += size_t(baseSize);
        const uint64_t extents = Get(file, at, 2);
        at += 2;
        location.offsetSize = offsetSize;
        for (uint64_t e = 0; e < extents; ++e) {
            // The index field takes no bytes when its size is 0, as in every version-0 box.
            at += size_t(indexSize);
            location.offsets.push_back(at);
            at += size_t(offsetSize + lengthSize);
        }
        locations.push_back(location);
    }
    return locations;
}

// Moves every extent of 'iloc' stored in the file (not in 'idat') that lies
// from `from` on by `delta` bytes.
void ShiftLocations(std::string& file, const Box& iloc, size_t from, long delta)
{
    for (const Location& location : Locations(file, iloc)) {
        // Methods other than 0 do not hold file offsets, so they are left alone.
        if (location.method != 0)
            continue;
        // libheif puts the item's place in the base offset, its extents after it.
        const uint64_t base = location.baseSize ? Get(file, location.base, location.baseSize) : 0;
        // A non-zero base carries the place, and its extents count from it, so only the base
        // moves. With a base of 0 each extent is absolute. For example, data at 500 with `from`
        // 400 and `delta` +12 moves to 512.
        if (base != 0 && base >= from)
            Set(file, location.base, location.baseSize, uint64_t(long(base) + delta));
        for (size_t at : location.offsets) {
            const uint64_t offset = location.offsetSize ? Get(file, at, location.offsetSize) : 0;
            if (base == 0 && offset >= from)
                Set(file, at, location.offsetSize, uint64_t(long(offset) + delta));
        }
    }
}

// Replaces the box at the end of `chain` (each box inside the one before,
// the first inside 'meta') by `replacement`, mending the sizes around it and
// the places of the data behind it.
std::string Replace(const std::string& file, const std::vector<Box>& chain, const std::string& replacement)
{
    const Box& old = chain.back();
    // A negative delta still works in the size patch: the uint64_t addition wraps, and Set keeps
    // the low 4 bytes.
    const long delta = long(replacement.size()) - long(old.end - old.begin);
    std::string out = file.substr(0, old.begin) + replacement + file.substr(old.end);
    // Every box in the chain except the replaced one encloses it and grows by `delta`. Replacing a
    // 30-byte 'hvcC' with 34 bytes adds 4 to each enclosing size.
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        Set(out, chain[i].begin, 4, Get(out, chain[i].begin, 4) + uint64_t(delta));
    // 'meta' and 'iloc' are found again in the new bytes, since 'iloc' may sit after the replaced
    // box. Places are compared with the old end, which is where the shifted data began.
    const Box meta = Child(out, nullptr, "meta");
    ShiftLocations(out, Child(out, &meta, "iloc"), old.end, delta);
    return out;
}

// Bits of an HEVC parameter set, with the bytes that keep start codes out
// of it removed (and put back when written).
class Bits {
public:
    explicit Bits(const std::string& escaped)
    {
        for (size_t i = 0; i < escaped.size(); ++i) {
            // A 03 after two zero bytes is an emulation prevention byte and is dropped. The zeros
            // must also be the last bytes kept.
            if (i >= 2 && escaped[i] == 3 && escaped[i - 1] == 0 && escaped[i - 2] == 0 && m_bytes.size() >= 2 &&
                m_bytes[m_bytes.size() - 1] == 0 && m_bytes[m_bytes.size() - 2] == 0)
                continue;
            m_bytes.push_back(uint8_t(escaped[i]));
        }
    }
    Bits() = default;

    uint32_t Read(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++m_at) {
            if (m_at / 8 >= m_bytes.size())
                throw std::runtime_error("the parameter set ends early");
            // Bits are read most significant first from the unescaped bytes.
            value = value << 1 | (m_bytes[m_at / 8] >> (7 - m_at % 8) & 1);
        }
        return value;
    }
    uint32_t ReadUe()
    {
        int zeros = 0;
        while (Read(1) == 0)
            ++zeros;
        // This is Exp-Golomb: bits 00111 have 2 leading zeros, then read 11 = 3, giving 4 - 1 + 3
        // = 6.
        return (1u << zeros) - 1 + Read(zeros);
    }
    void Write(uint32_t value, int count)
    {
        // Writing only appends. A new zero byte starts at each byte boundary, and set bits are
        // ORed in.
        for (int i = count - 1; i >= 0; --i, ++m_at) {
            if (m_at % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= uint8_t((value >> i & 1) << (7 - m_at % 8));
        }
    }
    void WriteUe(uint32_t value)
    {
        // Writes floor(log2(value + 1)) zeros, then value + 1 in one more bit: 6 becomes 00 111.
        const uint32_t code = value + 1;
        int length = 0;
        while (code >> (length + 1))
            ++length;
        Write(0, length);
        Write(code, length + 1);
    }
    size_t At() const { return m_at; }
    // Where the stop bit at the end of the parameter set is.
    size_t StopBit() const
    {
        // The last set bit in the buffer is the stop bit. Anything after it is alignment zeros.
        for (size_t bit = m_bytes.size() * 8; bit-- > 0;)
            if (m_bytes[bit / 8] >> (7 - bit % 8) & 1)
                return bit;
        throw std::runtime_error("the parameter set has no stop bit");
    }
    std::string Escaped() const
    {
        std::string out;
        int zeros = 0;
        for (uint8_t byte : m_bytes) {
            // A byte of 0 to 3 after two zeros gets a 03 inserted first: 00 00 01 becomes 00 00 03
            // 01.
            if (zeros >= 2 && byte <= 3) {
                out.push_back(3);
                zeros = 0;
            }
            out.push_back(char(byte));
            zeros = byte == 0 ? zeros + 1 : 0;
        }
        return out;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};

} // namespace

std::string ResizedParameterSet(const std::string& sps, unsigned width, unsigned height, int id)
{
    // The first 2 bytes are the NAL header, which is kept as it is and not unescaped.
    Bits in(sps.substr(2));
    Bits out;
    auto copy = [&](int count) { out.Write(in.Read(count), count); };
    // These 4 bits are the video parameter set id. The 3 bits that follow are the maximum
    // sub-layers minus 1, and that value is what `subLayers` holds.
    copy(4);
    const uint32_t subLayers = in.Read(3);
    out.Write(subLayers, 3);
    copy(1);
    for (int i = 0; i < 3; ++i)
        copy(32); // the general profile, tier and level: 96 bits
    std::vector<std::pair<bool, bool>> present;
    for (uint32_t i = 0; i < subLayers; ++i) {
        const bool profile = in.Read(1), level = in.Read(1);
        out.Write(profile, 1);
        out.Write(level, 1);
        present.emplace_back(profile, level);
    }
    if (subLayers > 0)
        for (uint32_t i = subLayers; i < 8; ++i)
            copy(2);
    for (const auto& [profile, level] : present) {
        if (profile) {
            copy(32);
            copy(32);
            copy(24);
        }
        if (level)
            copy(8);
    }
    const uint32_t oldId = in.ReadUe();
    // A negative id keeps the set's own id.
    out.WriteUe(id < 0 ? oldId : uint32_t(id));
    const uint32_t chroma = in.ReadUe();
    out.WriteUe(chroma);
    // The separate colour plane flag is present only for 4:4:4.
    if (chroma == 3)
        copy(1);
    // The old width and height are read and dropped. Everything after them, up to the stop bit, is
    // copied unchanged.
    in.ReadUe();
    in.ReadUe();
    out.WriteUe(width);
    out.WriteUe(height);
    const size_t stop = in.StopBit();
    while (in.At() < stop)
        copy(1);
    // A new stop bit is written, then zeros to the next byte boundary.
    out.Write(1, 1);
    while (out.At() % 8)
        out.Write(0, 1);
    return sps.substr(0, 2) + out.Escaped();
}

std::string WithGridCanvas(const std::string& grid, unsigned width, unsigned height)
{
    if (width > 0xFFFF || height > 0xFFFF)
        throw std::runtime_error("the grid's canvas has 16-bit sides");
    std::string out = grid;
    const Box meta = Child(out, nullptr, "meta");
    const Box idat = Child(out, &meta, "idat");
    // This is a grid payload with 16-bit sides: version, flags, rows - 1 and columns - 1 come
    // first, so the width is at 4 and the height at 6. No size changes, so no box sizes or places
    // need mending.
    Set(out, idat.payload + 4, 2, width);
    Set(out, idat.payload + 6, 2, height);
    const Box iprp = Child(out, &meta, "iprp");
    const Box ipco = Child(out, &iprp, "ipco");
    // `payload` + 4 skips the version and flags of 'ispe'.
    const Box canvas = Child(out, &ipco, "ispe", 1); // the tiles' size comes first
    Set(out, canvas.payload + 4, 4, width);
    Set(out, canvas.payload + 8, 4, height);
    return out;
}

std::string HevcStream(const std::string& picture)
{
    const Box meta = Child(picture, nullptr, "meta");
    const Box iprp = Child(picture, &meta, "iprp");
    const Box ipco = Child(picture, &iprp, "ipco");
    const Box hvcC = Child(picture, &ipco, "hvcC");
    std::string stream;
    // 'hvcC' is not treated as a full box. Its 22 fixed bytes come before the count of arrays.
    size_t at = hvcC.payload + 22;
    const uint64_t arrays = Get(picture, at++, 1);
    for (uint64_t a = 0; a < arrays; ++a) {
        const uint64_t units = Get(picture, at + 1, 2);
        at += 3;
        for (uint64_t u = 0; u < units; ++u) {
            const size_t length = size_t(Get(picture, at, 2));
            // Two zero bytes ahead of the 16-bit length make a 4-byte size prefix, as in 'mdat'.
            stream += std::string(2, '\0') + picture.substr(at, 2 + length);
            at += 2 + length;
        }
    }
    const Box mdat = Child(picture, nullptr, "mdat");
    // The whole 'mdat' payload is appended as this picture's units.
    return stream + picture.substr(mdat.payload, mdat.end - mdat.payload);
}

std::vector<std::string> SplitNalUnits(const std::string& stream)
{
    std::vector<std::string> units;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const size_t length = size_t(Get(stream, at, 4));
        // The check is written as a subtraction so a huge length cannot overflow. Fewer than 4
        // trailing bytes are ignored.
        if (length > stream.size() - at - 4)
            throw std::runtime_error("a unit runs past the end of the stream");
        units.push_back(stream.substr(at + 4, length));
        at += 4 + length;
    }
    return units;
}

std::string JoinNalUnits(const std::vector<std::string>& units)
{
    std::string stream;
    for (const std::string& unit : units) {
        stream += std::string(4, '\0');
        Set(stream, stream.size() - 4, 4, unit.size());
        stream += unit;
    }
    return stream;
}

std::string WithCodedData(const std::string& picture, const std::function<void(std::string& data)>& edit)
{
    const Box mdat = Child(picture, nullptr, "mdat");
    std::string data = picture.substr(mdat.payload, mdat.end - mdat.payload);
    edit(data);
    // The size must stay the same, because box sizes and 'iloc' extents are left as they are.
    if (data.size() != mdat.end - mdat.payload)
        throw std::runtime_error("the coded data changed its size");
    std::string edited = picture;
    edited.replace(mdat.payload, data.size(), data);
    return edited;
}

std::string WithCodedSize(const std::string& picture, unsigned width, unsigned height)
{
    const Box meta = Child(picture, nullptr, "meta");
    const Box iprp = Child(picture, &meta, "iprp");
    const Box ipco = Child(picture, &iprp, "ipco");
    const Box hvcC = Child(picture, &ipco, "hvcC");
    std::string config = picture.substr(hvcC.begin, hvcC.end - hvcC.begin);
    // The byte after the 8-byte header and the 22 fixed bytes is the count of arrays.
    size_t at = 8 + 22;
    const uint64_t arrays = Get(config, at++, 1);
    bool resized = false;
    for (uint64_t a = 0; a < arrays; ++a) {
        // The NAL type is the low 6 bits of each array's first byte, and 33 is a sequence
        // parameter set.
        const bool parameters = (Get(config, at, 1) & 0x3F) == 33;
        const uint64_t units = Get(config, at + 1, 2);
        at += 3;
        for (uint64_t u = 0; u < units; ++u) {
            const size_t length = size_t(Get(config, at, 2));
            if (parameters) {
                const std::string sps = ResizedParameterSet(config.substr(at + 2, length), width, height);
                // The new set replaces the old one in place. Its 2-byte length is patched, and
                // reading goes on after it.
                config = config.substr(0, at) + std::string(2, '\0') + sps + config.substr(at + 2 + length);
                Set(config, at, 2, sps.size());
                at += 2 + sps.size();
                resized = true;
            } else {
                at += 2 + length;
            }
        }
    }
    if (!resized)
        throw std::runtime_error("the picture has no sequence parameters");
    // The 'hvcC' size field is patched before Replace fixes up the enclosing boxes and 'mdat'
    // places.
    Set(config, 0, 4, config.size());
    return Replace(picture, {meta, iprp, ipco, hvcC}, config);
}

std::string WithRepeatedTile(const std::string& grid, unsigned columns, unsigned rows)
{
    // Rows and columns are stored minus 1 in one byte, so 256 is the largest. WithGridCanvas also
    // limits the canvas to 65535 per side.
    if (columns == 0 || rows == 0 || columns > 256 || rows > 256)
        throw std::runtime_error("a grid has 1 to 256 columns and rows");
    const Box meta = Child(grid, nullptr, "meta");
    const Box iprp = Child(grid, &meta, "iprp");
    const Box ipco = Child(grid, &iprp, "ipco");
    // The first 'ispe' is taken as the tile's size, and the canvas is that size times the cell
    // count.
    const Box tile = Child(grid, &ipco, "ispe");
    const unsigned width = unsigned(Get(grid, tile.payload + 4, 4)) * columns;
    const unsigned height = unsigned(Get(grid, tile.payload + 8, 4)) * rows;
    std::string out = WithGridCanvas(grid, width, height);
    // WithGridCanvas keeps every size, so `meta` found in `grid` still fits `out`.
    const Box idat = Child(out, &meta, "idat");
    Set(out, idat.payload + 2, 1, rows - 1);
    Set(out, idat.payload + 3, 1, columns - 1);
    // 'dimg' from the grid to tile 1, as often as there are cells.
    const Box iref = Child(out, &meta, "iref");
    const Box dimg = Child(out, &iref, "dimg");
    if (Get(out, dimg.payload + 2, 2) != 1)
        throw std::runtime_error("the grid has more than one tile");
    // The first 12 bytes are the header, the grid's id and a 16-bit count, since 'iref' version 0
    // uses 16-bit ids.
    std::string references = out.substr(dimg.begin, 12);
    Set(references, 10, 2, uint64_t(columns) * rows);
    for (unsigned i = 0; i < columns * rows; ++i)
        references += std::string("\0\1", 2);
    Set(references, 0, 4, references.size());
    return Replace(out, {meta, iref, dimg}, references);
}

std::string WithItemInAnotherFile(const std::string& file, uint32_t id)
{
    std::string out = file;
    const Box meta = Child(out, nullptr, "meta");
    for (const Location& location : Locations(out, Child(out, &meta, "iloc")))
        if (location.id == id) {
            // A data reference index of 0 means this file. Index 1 names an entry of the data
            // reference box.
            Set(out, location.reference, 2, 1);
            return out;
        }
    throw std::runtime_error("no location of the item");
}

std::string WithPropertyEntryCount(const std::string& file, uint32_t count)
{
    std::string out = file;
    const Box meta = Child(out, nullptr, "meta");
    const Box iprp = Child(out, &meta, "iprp");
    const Box ipma = Child(out, &iprp, "ipma");
    // Only the count changes, and the entries and box size stay the same, so the count can
    // disagree with what follows.
    Set(out, ipma.begin + 12, 4, count); // after its version and flags
    return out;
}

} // namespace testsupport
