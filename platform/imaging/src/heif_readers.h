#pragma once
// libheif's readers of a HEIF file: over its bytes in memory and over the
// open file, each keeping a read, a seek and the size libheif asks for
// within the file, and each handing a decode's stop to the threads libheif
// decodes a grid's tiles on.

#include <libheif/heif.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "error.h"

namespace imaging {

class InputFile;

// Hands a decode's stop to the threads libheif decodes a grid's tiles on:
// each reads its tile's data through our reader before it decodes it, and
// from then on the decoder on that thread stops as the calling thread's
// does. libheif starts a thread for each tile and ends it with the tile, so
// the stop does not outlive the decode.
struct TileStop {
    std::atomic<const std::function<bool()>*> stop{nullptr};
    std::thread::id owner;

    void OnRead() const;
};

// While alive, the tiles decoded on libheif's threads for this thread stop with `stop`.
class TileStopScope {
public:
    TileStopScope(TileStop& tiles, const std::function<bool()>& stop);
    TileStopScope(const TileStopScope&) = delete;
    TileStopScope& operator=(const TileStopScope&) = delete;
    ~TileStopScope();

private:
    TileStop& m_tiles;
};

// libheif's reader over the file's bytes in memory.
struct MemoryReader {
    const std::vector<unsigned char>& data;
    const TileStop& tiles;
    size_t position = 0;

    static int64_t Position(void* self);
    static int Read(void* out, size_t size, void* self);
    static int Seek(int64_t position, void* self);
    static heif_reader_grow_status Grow(int64_t size, void* self);
};

inline constexpr heif_reader kMemoryReader = {1, MemoryReader::Position, MemoryReader::Read, MemoryReader::Seek,
                                              MemoryReader::Grow};

// libheif's reader over an open file; it keeps the first read failure.
// libheif reads a box field by field: the reader reads ahead a block, so
// that the boxes cost a read or two, not one for each field.
struct FileReader {
    // `measuring`: libheif opening a file reads the primary picture's coded
    // data whole (a phone photo's megabytes), though a measurement needs
    // only the boxes; a large read within 'mdat' is then answered with
    // zeros, not from the file.
    FileReader(const InputFile& source, bool measuring, const TileStop* stop = nullptr);

    std::vector<std::pair<size_t, size_t>> codedData; // 'mdat' contents, [begin, end)
    const InputFile& file;
    const TileStop* tiles;
    size_t position = 0;
    Error failure;
    std::array<unsigned char, 16 << 10> block;
    size_t blockStart = 0, blockSize = 0;

    static int64_t Position(void* self);
    static int Read(void* data, size_t size, void* self);
    static int Seek(int64_t position, void* self);
    static heif_reader_grow_status Grow(int64_t size, void* self);

private:
    // The top-level boxes' headers, a few small reads: where the 'mdat'
    // boxes' contents lie. Stops at the first header that does not fit.
    void FindCodedData();
    bool InCodedData(size_t at, size_t size) const;
    // libheif aborts on a failed read within the size it was promised (a file
    // cut short after it was opened): the failure is kept for the caller to
    // report instead, and libheif reads zeros.
    int Keep(Error error, void* data, size_t size);
};

inline constexpr heif_reader kFileReader = {1, FileReader::Position, FileReader::Read, FileReader::Seek,
                                            FileReader::Grow};

} // namespace imaging
