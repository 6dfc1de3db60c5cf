/*
 * Implements the two libheif readers and the tile stop. Both readers check each read, seek and
 * grow against the data's total size. MemoryReader copies from the bytes it holds. FileReader
 * reads ahead a block of the open file, answers large reads inside 'mdat' with zeros when
 * measuring, and on a failed read keeps the first failure while giving libheif zeros. Each Read
 * first calls TileStop::OnRead, so a tile's thread picks up the decode's stop, which TileStopScope
 * sets for the length of a decode.
 */
#include "heif_readers.h"

#include <algorithm>

#include "box_header.h"
#include "file_io.h"
#include "heif_derived.h"
#include "hevc_decoder.h"

namespace imaging {

void TileStop::OnRead() const
{
    // The acquire pairs with the release store in TileStopScope, so a thread that sees the pointer
    // also sees the owner written before it; the owning thread is skipped because its decoder
    // already has the stop.
    const std::function<bool()>* given = stop.load(std::memory_order_acquire);
    if (given && std::this_thread::get_id() != owner)
        HevcDecodeStopOnThisThread(given);
}

TileStopScope::TileStopScope(TileStop& tiles, const std::function<bool()>& stop) : m_tiles(tiles)
{
    // The owner must be written before the stop is published; a tile thread that loads the pointer
    // then compares against the right thread.
    m_tiles.owner = std::this_thread::get_id();
    m_tiles.stop.store(&stop, std::memory_order_release);
}

// Clearing the pointer as the scope ends keeps later reads from handing on a function that no
// longer exists.
TileStopScope::~TileStopScope() { m_tiles.stop.store(nullptr, std::memory_order_release); }

namespace {

// The bounds every reader checks, over `total` bytes: a read of `size`
// bytes at `position`, a seek and the size libheif asks to be there.
bool Within(size_t position, size_t size, size_t total) { return size <= total && position <= total - size; }

int SeekWithin(int64_t to, size_t total, size_t& position)
{
    // A seek to exactly `total` (the end) is allowed; a negative target or one past the end
    // returns 1, which libheif takes as failure.
    if (to < 0 || static_cast<uint64_t>(to) > total)
        return 1;
    position = static_cast<size_t>(to);
    return 0;
}

heif_reader_grow_status GrowWithin(int64_t size, size_t total)
{
    // With 1000 bytes, a size of 1000 is reached and 1001 is beyond the end.
    return size >= 0 && static_cast<uint64_t>(size) <= total ? heif_reader_grow_status_size_reached
                                                             : heif_reader_grow_status_size_beyond_eof;
}

MemoryReader& MemoryOf(void* self) { return *static_cast<MemoryReader*>(self); }
FileReader& FileOf(void* self) { return *static_cast<FileReader*>(self); }

} // namespace

int64_t MemoryReader::Position(void* self) { return static_cast<int64_t>(MemoryOf(self).position); }

int MemoryReader::Read(void* out, size_t size, void* self)
{
    MemoryReader& reader = MemoryOf(self);
    reader.tiles.OnRead();
    // Within tests `size <= total` first so `total - size` cannot wrap; position 990, size 20,
    // total 1000 fails.
    if (!Within(reader.position, size, reader.data.size()))
        return 1;
    std::copy_n(reader.data.data() + reader.position, size, static_cast<unsigned char*>(out));
    reader.position += size;
    return 0;
}

int MemoryReader::Seek(int64_t position, void* self)
{
    return SeekWithin(position, MemoryOf(self).data.size(), MemoryOf(self).position);
}

heif_reader_grow_status MemoryReader::Grow(int64_t size, void* self)
{
    return GrowWithin(size, MemoryOf(self).data.size());
}

FileReader::FileReader(const InputFile& source, bool measuring, const TileStop* stop) : file(source), tiles(stop)
{
    if (measuring)
        FindCodedData();
}

int64_t FileReader::Position(void* self) { return static_cast<int64_t>(FileOf(self).position); }

int FileReader::Read(void* data, size_t size, void* self)
{
    FileReader& reader = FileOf(self);
    if (reader.tiles)
        reader.tiles->OnRead();
    if (!Within(reader.position, size, reader.file.Size()))
        return 1;
    // `codedData` is filled only when measuring, so otherwise this branch is never taken; reads no
    // larger than the block are always served from the file.
    if (size > reader.block.size() && reader.InCodedData(reader.position, size)) {
        std::fill_n(static_cast<unsigned char*>(data), size, 0);
        reader.position += size;
        return 0;
    }
    if (reader.position < reader.blockStart || reader.position + size > reader.blockStart + reader.blockSize) {
        // A read larger than the block goes straight into the caller's buffer and leaves the
        // cached block as it was.
        if (size > reader.block.size())
            return reader.Keep(reader.file.ReadAt(reader.position, data, size), data, size);
        reader.blockStart = reader.position;
        // Near the end the block is shorter: in a 10000-byte file, a block at 2000 holds 8000
        // bytes, enough for any read Within has passed.
        reader.blockSize = std::min(reader.block.size(), reader.file.Size() - reader.position);
        if (Error error = reader.file.ReadAt(reader.blockStart, reader.block.data(), reader.blockSize)) {
            // Emptying the block keeps a failed fill from being served to a later read.
            reader.blockSize = 0;
            return reader.Keep(error, data, size);
        }
    }
    std::copy_n(reader.block.data() + (reader.position - reader.blockStart), size, static_cast<unsigned char*>(data));
    reader.position += size;
    return 0;
}

int FileReader::Seek(int64_t position, void* self)
{
    return SeekWithin(position, FileOf(self).file.Size(), FileOf(self).position);
}

heif_reader_grow_status FileReader::Grow(int64_t size, void* self)
{
    return GrowWithin(size, FileOf(self).file.Size());
}

void FileReader::FindCodedData()
{
    WalkFileBoxes(file, [this](size_t at, const BoxHeader& box) {
        if (box.type == FourCc("mdat"))
            codedData.emplace_back(at + box.headerSize, at + size_t(box.size));
        return true;
    });
}

bool FileReader::InCodedData(size_t at, size_t size) const
{
    for (const auto& [begin, end] : codedData)
        if (at >= begin && size <= end - at)
            return true;
    return false;
}

int FileReader::Keep(Error error, void* data, size_t size)
{
    // Read still returns 0 and advances the position, so libheif goes on with zeros and the
    // failure reaches the caller through `failure`.
    if (error) {
        if (!failure)
            failure = std::move(error);
        std::fill_n(static_cast<unsigned char*>(data), size, 0);
    }
    position += size;
    return 0;
}

} // namespace imaging
