#include "heif_reader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <libheif/heif.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "exif.h"
#include "file_io.h"
#include "heif_boxes.h"
#include "heif_derived.h"
#include "heif_grid_data.h"
#include "heif_layout.h"
#include "heif_meta.h"
#include "hevc_decoder.h"
#include "hevc_jpeg.h"
#include "magick_io.h"
#include "orientation.h"
#include "picture_limits.h"
#include "progress_relay.h"
#include "thread_budget.h"

namespace imaging {
namespace {

struct ContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
std::shared_ptr<heif_image> Own(heif_image* image) { return {image, heif_image_release}; }

// The Exif block of a HEIF "Exif" item.
void TakeExif(const std::string& item, Picture& picture)
{
    picture.exif = ExifFromHeifItem(item);
    // The decoder has already applied the file's rotation.
    if (!picture.exif.empty() && !ResetExifOrientation(picture.exif))
        picture.exif.clear();
}

void ReadMetadata(heif_image_handle* handle, Picture& picture)
{
    heif_item_id ids[8];
    const int count = heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", ids, 8);
    for (int i = 0; i < count && picture.exif.empty(); ++i) {
        std::string item(heif_image_handle_get_metadata_size(handle, ids[i]), '\0');
        if (item.empty() || heif_image_handle_get_metadata(handle, ids[i], item.data()).code != heif_error_Ok)
            continue;
        TakeExif(item, picture);
    }
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        std::string icc(heif_image_handle_get_raw_color_profile_size(handle), '\0');
        if (!icc.empty() && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
            picture.icc = std::move(icc);
    }
}

// R, G and B planes of 8 bits at full size.
bool HasRgbPlanes(heif_image* image)
{
    if (heif_image_get_colorspace(image) != heif_colorspace_RGB ||
        heif_image_get_chroma_format(image) != heif_chroma_444)
        return false;
    for (heif_channel channel : {heif_channel_R, heif_channel_G, heif_channel_B})
        if (heif_image_get_bits_per_pixel_range(image, channel) != 8)
            return false;
    return true;
}

// The relay answers to the thread that decodes; reports libheif makes on
// the threads it decodes a grid's tiles on are left out.
struct HeifProgress {
    ProgressRelay& relay;
    std::thread::id owner = std::this_thread::get_id();
};

void OnHeifProgress(heif_progress_step, int progress, void* client)
{
    auto* progressOf = static_cast<HeifProgress*>(client);
    if (std::this_thread::get_id() == progressOf->owner)
        progressOf->relay.Report(kLoadTag, progress, 100);
}

} // namespace

bool LooksLikeHeif(const unsigned char* data, size_t size)
{
    if (size < 12)
        return false;
    const heif_filetype_result result = heif_check_filetype(data, static_cast<int>(std::min<size_t>(size, 1 << 20)));
    return result == heif_filetype_yes_supported || result == heif_filetype_maybe;
}

namespace {

// A file libheif has read and its primary image.
struct HeifSourceParts {
    std::unique_ptr<heif_context, ContextDeleter> context;
    std::unique_ptr<heif_image_handle, HandleDeleter> handle;
    int bits = 8;
    bool alpha = false;
    // libheif stopped reading the file at an identity without data: what
    // it read is sound, but it did not go on to the pictures' metadata.
    bool datalessIdentities = false;
};

// Takes the primary image of a context libheif has read (`read` says how
// that went): its size, depth and alpha. `derived` reads the file's boxes
// where libheif's answer needs them.
Error OpenPrimary(heif_error read, HeifSourceParts& source, Picture& picture,
                  const std::function<DerivedItems()>& derived)
{
    heif_image_handle* rawHandle = nullptr;
    heif_error error = read;
    std::optional<DerivedItems> checked;
    if (error.code == heif_error_Invalid_input && error.subcode == heif_suberror_No_item_data) {
        checked = derived();
        if (checked->refused)
            return checked->refused;
        source.datalessIdentities = checked->datalessIdentities;
        if (source.datalessIdentities)
            error = heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    }
    if (error.code == heif_error_Ok)
        error = heif_context_get_primary_image_handle(source.context.get(), &rawHandle);
    source.handle.reset(rawHandle);
    if (error.code != heif_error_Ok || !rawHandle)
        return Error(ErrorCode::Unreadable, std::string("is not a readable HEIF picture: ") + error.message);
    const auto width = static_cast<unsigned long>(heif_image_handle_get_width(rawHandle));
    const auto height = static_cast<unsigned long>(heif_image_handle_get_height(rawHandle));
    source.bits = heif_image_handle_get_luma_bits_per_pixel(rawHandle);
    // A derived picture (identity, grid, overlay) whose source item is not a
    // picture has no depth; libheif would abort on it while decoding.
    if (source.bits < 0) {
        if (!checked)
            checked = derived();
        if (checked->refused)
            return checked->refused;
        return Error(ErrorCode::Unreadable, "is damaged: its picture is made from data that is not in the file");
    }
    source.alpha = heif_image_handle_has_alpha_channel(rawHandle);
    picture.depth = source.bits > 8 ? 16 : 8;
    picture.coder = kHeifCoder;
    picture.width = width;
    picture.height = height;
    if (width == 0 || height == 0)
        return Error(ErrorCode::Unreadable, "holds no picture");
    return {};
}

// libheif's own limit on a picture's sides, besides ours on its pixels: the
// library's side limit, but never above what libheif allows by itself.
constexpr int kHeifMaxSide = std::min<int>(int(kMaxSide) + 1, 32768);

heif_context* NewContext()
{
    heif_context* context = heif_context_alloc();
    if (context)
        heif_context_set_maximum_image_size_limit(context, kHeifMaxSide);
    return context;
}

// Hands a decode's stop to the threads libheif decodes a grid's tiles on:
// each reads its tile's data through our reader before it decodes it, and
// from then on the decoder on that thread stops as the calling thread's
// does. libheif starts a thread for each tile and ends it with the tile, so
// the stop does not outlive the decode.
struct TileStop {
    std::atomic<const std::function<bool()>*> stop{nullptr};
    std::thread::id owner;

    void OnRead() const
    {
        const std::function<bool()>* given = stop.load(std::memory_order_acquire);
        if (given && std::this_thread::get_id() != owner)
            HevcDecodeStopOnThisThread(given);
    }
};

// While alive, the tiles decoded on libheif's threads for this thread stop with `stop`.
class TileStopScope {
public:
    TileStopScope(TileStop& tiles, const std::function<bool()>& stop) : m_tiles(tiles)
    {
        m_tiles.owner = std::this_thread::get_id();
        m_tiles.stop.store(&stop, std::memory_order_release);
    }
    TileStopScope(const TileStopScope&) = delete;
    TileStopScope& operator=(const TileStopScope&) = delete;
    ~TileStopScope() { m_tiles.stop.store(nullptr, std::memory_order_release); }

private:
    TileStop& m_tiles;
};

// The bounds every reader checks, over `total` bytes: a read of `size`
// bytes at `position`, a seek and the size libheif asks to be there.
bool Within(size_t position, size_t size, size_t total) { return size <= total && position <= total - size; }

int SeekWithin(int64_t to, size_t total, size_t& position)
{
    if (to < 0 || static_cast<uint64_t>(to) > total)
        return 1;
    position = static_cast<size_t>(to);
    return 0;
}

heif_reader_grow_status GrowWithin(int64_t size, size_t total)
{
    return size >= 0 && static_cast<uint64_t>(size) <= total ? heif_reader_grow_status_size_reached
                                                             : heif_reader_grow_status_size_beyond_eof;
}

// libheif's reader over the file's bytes in memory.
struct MemoryReader {
    const std::vector<unsigned char>& data;
    const TileStop& tiles;
    size_t position = 0;

    static MemoryReader& Of(void* self) { return *static_cast<MemoryReader*>(self); }
    static int64_t Position(void* self) { return static_cast<int64_t>(Of(self).position); }
    static int Read(void* out, size_t size, void* self)
    {
        MemoryReader& reader = Of(self);
        reader.tiles.OnRead();
        if (!Within(reader.position, size, reader.data.size()))
            return 1;
        std::copy_n(reader.data.data() + reader.position, size, static_cast<unsigned char*>(out));
        reader.position += size;
        return 0;
    }
    static int Seek(int64_t position, void* self)
    {
        return SeekWithin(position, Of(self).data.size(), Of(self).position);
    }
    static heif_reader_grow_status Grow(int64_t size, void* self) { return GrowWithin(size, Of(self).data.size()); }
};

constexpr heif_reader kMemoryReader = {1, MemoryReader::Position, MemoryReader::Read, MemoryReader::Seek,
                                       MemoryReader::Grow};

// libheif's reader over an open file; it keeps the first read failure.
// libheif reads a box field by field: the reader reads ahead a block, so
// that the boxes cost a read or two, not one for each field.
struct FileReader {
    // `measuring`: libheif opening a file reads the primary picture's coded
    // data whole (a phone photo's megabytes), though a measurement needs
    // only the boxes; a large read within 'mdat' is then answered with
    // zeros, not from the file.
    FileReader(const InputFile& source, bool measuring, const TileStop* stop = nullptr) : file(source), tiles(stop)
    {
        if (measuring)
            FindCodedData();
    }

    std::vector<std::pair<size_t, size_t>> codedData; // 'mdat' contents, [begin, end)
    const InputFile& file;
    const TileStop* tiles;
    size_t position = 0;
    Error failure;
    std::array<unsigned char, 16 << 10> block;
    size_t blockStart = 0, blockSize = 0;

    static FileReader& Of(void* self) { return *static_cast<FileReader*>(self); }
    static int64_t Position(void* self) { return static_cast<int64_t>(Of(self).position); }
    static int Read(void* data, size_t size, void* self)
    {
        FileReader& reader = Of(self);
        if (reader.tiles)
            reader.tiles->OnRead();
        if (!Within(reader.position, size, reader.file.Size()))
            return 1;
        if (size > reader.block.size() && reader.InCodedData(reader.position, size)) {
            std::fill_n(static_cast<unsigned char*>(data), size, 0);
            reader.position += size;
            return 0;
        }
        if (reader.position < reader.blockStart || reader.position + size > reader.blockStart + reader.blockSize) {
            if (size > reader.block.size())
                return reader.Keep(reader.file.ReadAt(reader.position, data, size), data, size);
            reader.blockStart = reader.position;
            reader.blockSize = std::min(reader.block.size(), reader.file.Size() - reader.position);
            if (Error error = reader.file.ReadAt(reader.blockStart, reader.block.data(), reader.blockSize)) {
                reader.blockSize = 0;
                return reader.Keep(error, data, size);
            }
        }
        std::copy_n(reader.block.data() + (reader.position - reader.blockStart), size,
                    static_cast<unsigned char*>(data));
        reader.position += size;
        return 0;
    }
    static int Seek(int64_t position, void* self)
    {
        return SeekWithin(position, Of(self).file.Size(), Of(self).position);
    }
    static heif_reader_grow_status Grow(int64_t size, void* self) { return GrowWithin(size, Of(self).file.Size()); }
    // The top-level boxes' headers, a few small reads: where the 'mdat'
    // boxes' contents lie. Stops at the first header that does not fit.
    void FindCodedData()
    {
        WalkFileBoxes(file, [this](size_t at, const BoxHeader& box) {
            if (box.type == FourCc("mdat"))
                codedData.emplace_back(at + box.headerSize, at + size_t(box.size));
            return true;
        });
    }
    bool InCodedData(size_t at, size_t size) const
    {
        for (const auto& [begin, end] : codedData)
            if (at >= begin && size <= end - at)
                return true;
        return false;
    }
    // libheif aborts on a failed read within the size it was promised (a file
    // cut short after it was opened): the failure is kept for the caller to
    // report instead, and libheif reads zeros.
    int Keep(Error error, void* data, size_t size)
    {
        if (error) {
            if (!failure)
                failure = std::move(error);
            std::fill_n(static_cast<unsigned char*>(data), size, 0);
        }
        position += size;
        return 0;
    }
};

constexpr heif_reader kFileReader = {1, FileReader::Position, FileReader::Read, FileReader::Seek, FileReader::Grow};

} // namespace

// The file's bytes in memory, or the open file libheif reads them from when
// it needs them (then the coded picture is in memory once, in libheif's copy,
// while it decodes).
struct HeifSource : HeifSourceParts {
    // libheif's context goes before what it reads from.
    ~HeifSource()
    {
        handle.reset();
        context.reset();
    }

    std::vector<unsigned char> data;
    std::unique_ptr<InputFile> file;
    std::unique_ptr<FileReader> reader;
    std::vector<unsigned char> head; // the file's first bytes, when it is read from `file`
    std::unique_ptr<MemoryReader> memory;
    TileStop tiles;

    // What the boxes say, read once when first asked.
    bool metaTried = false, metaRead = false;
    MetaBoxes meta;
    bool itemRead = false;
    PrimaryItem item;
    bool layoutRead = false;
    Error layoutDeclines;
    HevcLayout layout;
};

namespace {

// The file's bytes through its 'meta' box: all of them when they are in memory.
bool HeadThroughMeta(const HeifSource& source, std::vector<unsigned char>& head)
{
    if (!source.file) {
        head.clear();
        return false;
    }
    return !ReadThroughMeta(*source.file, head);
}

DerivedItems SourceDerivedItems(const HeifSource& source)
{
    std::vector<unsigned char> head;
    if (HeadThroughMeta(source, head))
        return CheckDerivedItems(head.data(), head.size());
    return CheckDerivedItems(source.data.data(), source.data.size());
}

// libheif stopped before the metadata: the primary picture's Exif item is
// read from the file's own boxes.
void ReadExifItem(const HeifSource& source, Picture& picture)
{
    std::vector<unsigned char> head;
    const bool onDisk = HeadThroughMeta(source, head);
    const unsigned char* data = onDisk ? head.data() : source.data.data();
    const size_t size = onDisk ? head.size() : source.data.size();
    const std::string item = PrimaryExifItem(data, size, [&](uint64_t offset, size_t length, unsigned char* out) {
        const size_t fileSize = onDisk ? source.file->Size() : source.data.size();
        if (offset > fileSize || length > fileSize - offset)
            return Error(ErrorCode::Unreadable, "is damaged: its metadata lies past the end of the file");
        if (onDisk)
            return source.file->ReadAt(size_t(offset), out, length);
        std::copy_n(source.data.data() + offset, length, out);
        return Error();
    });
    if (!item.empty())
        TakeExif(item, picture);
}

// Opens the primary image of the source libheif has read and, unless `ping`,
// keeps the source in `picture` for DecodeHeif.
Error KeepSource(heif_error read, std::shared_ptr<HeifSource> source, bool ping, Picture& picture)
{
    if (Error failed = OpenPrimary(read, *source, picture, [&] { return SourceDerivedItems(*source); }))
        return failed;
    if (ping)
        return {};
    ReadMetadata(source->handle.get(), picture);
    if (source->datalessIdentities && picture.exif.empty())
        ReadExifItem(*source, picture);
    picture.heif = std::move(source);
    return {};
}

} // namespace

Error PingHeif(const InputFile& file, Picture& picture)
{
    FileReader reader(file, true);
    HeifSourceParts source;
    source.context.reset(NewContext());
    const heif_error read = heif_context_read_from_reader(source.context.get(), &kFileReader, &reader, nullptr);
    Error error = OpenPrimary(read, source, picture, [&] {
        std::vector<unsigned char> head;
        return ReadThroughMeta(file, head) ? DerivedItems() : CheckDerivedItems(head.data(), head.size());
    });
    // A file that cannot be read says so, not that its content is bad.
    return reader.failure ? reader.failure : error;
}

Error ReadHeif(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture)
{
    return ReadHeif(std::vector<unsigned char>(data, data + size), ping, relay, picture);
}

Error ReadHeif(std::vector<unsigned char>&& data, bool ping, ProgressRelay&, Picture& picture)
{
    auto source = std::make_shared<HeifSource>();
    source->data = std::move(data);
    source->context.reset(NewContext());
    // Through a reader of our own, as from a file: its reads hand a decode's
    // stop to the threads libheif decodes tiles on.
    source->memory = std::make_unique<MemoryReader>(MemoryReader{source->data, source->tiles});
    const heif_error error =
        heif_context_read_from_reader(source->context.get(), &kMemoryReader, source->memory.get(), nullptr);
    return KeepSource(error, std::move(source), ping, picture);
}

Error ReadHeif(std::unique_ptr<InputFile> file, ProgressRelay& relay, Picture& picture)
{
    std::vector<unsigned char> head;
    if (Error error = file->ReadHead(kHeifHeadBytes, head))
        return error;
    return ReadHeif(std::move(file), std::move(head), relay, picture);
}

Error ReadHeif(std::unique_ptr<InputFile> file, std::vector<unsigned char>&& head, ProgressRelay&, Picture& picture)
{
    auto source = std::make_shared<HeifSource>();
    source->file = std::move(file);
    source->head = std::move(head);
    source->reader = std::make_unique<FileReader>(*source->file, false, &source->tiles);
    source->context.reset(NewContext());
    const heif_error read =
        heif_context_read_from_reader(source->context.get(), &kFileReader, source->reader.get(), nullptr);
    Error error = KeepSource(read, source, false, picture);
    if (source->reader->failure) {
        picture.heif.reset();
        return source->reader->failure;
    }
    return error;
}

namespace {

// The file the picture is read from failed (it changed since it was opened):
// what libheif decoded from it is not the picture.
Error ReadFailure(const HeifSource& source) { return source.reader ? source.reader->failure : Error(); }

size_t FileSize(const HeifSource& source) { return source.file ? source.file->Size() : source.data.size(); }

// The bytes at the start of the file, where 'meta' lies in every file a
// camera writes; false when there are none.
bool Head(const HeifSource& source, const unsigned char*& data, size_t& size)
{
    const std::vector<unsigned char>& head = source.data.empty() ? source.head : source.data;
    data = head.data();
    size = head.size();
    return !head.empty();
}

// Its 'meta' box, read once for every question of the picture's boxes;
// null when it cannot be read there.
const MetaBoxes* SourceMeta(HeifSource& source)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!source.metaTried && Head(source, data, size)) {
        source.metaTried = true;
        source.metaRead = ReadMeta(data, size, source.meta);
    }
    return source.metaRead ? &source.meta : nullptr;
}

// What those boxes say of the primary picture; nothing when they cannot be
// read there.
const PrimaryItem& SourcePrimaryItem(HeifSource& source)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (source.itemRead || !Head(source, data, size))
        return source.item;
    source.itemRead = true;
    PrimaryItem& item = source.item;
    if (const MetaBoxes* meta = SourceMeta(source))
        ReadPrimaryItem(*meta, data, size, item);
    // A grid's description past those bytes is read where it lies.
    if (item.gridDataLength > 0) {
        unsigned char bytes[16];
        const size_t length = size_t(std::min<uint64_t>(item.gridDataLength, sizeof bytes));
        const uint64_t fileSize = FileSize(source);
        GridData grid;
        if (source.file && item.gridDataOffset <= fileSize && item.gridDataLength <= fileSize - item.gridDataOffset &&
            !source.file->ReadAt(size_t(item.gridDataOffset), bytes, length) && ParseGridData(bytes, length, grid)) {
            item.canvasWidth = grid.width;
            item.canvasHeight = grid.height;
        } else {
            item.gridUnreadable = true;
        }
    }
    return item;
}

// The same boxes read for the direct road: why it does not take the picture.
const Error& SourceLayout(HeifSource& source)
{
    if (!source.layoutRead) {
        source.layoutRead = true;
        const unsigned char* data = nullptr;
        size_t size = 0;
        source.layoutDeclines = Head(source, data, size)
                                    ? ReadHevcLayout(SourceMeta(source), data, size, source.layout)
                                    : Error(ErrorCode::Unsupported, "the file's head cannot be read");
    }
    return source.layoutDeclines;
}

// A grid's 'nclx', when it reads the tiles' samples otherwise than their
// streams say: libheif converts each tile as its stream says, so the box's
// colours are handed to the decoder instead.
std::unique_ptr<heif_color_profile_nclx, void (*)(heif_color_profile_nclx*)> GridColours(HeifSource& source,
                                                                                         const PrimaryItem& item)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    std::unique_ptr<heif_color_profile_nclx, void (*)(heif_color_profile_nclx*)> none(nullptr,
                                                                                      heif_nclx_color_profile_free);
    heif_color_profile_nclx* nclx = nullptr;
    if (item.type != FourCc("grid") ||
        heif_image_handle_get_nclx_color_profile(source.handle.get(), &nclx).code != heif_error_Ok || !nclx)
        return none;
    decltype(none) box(nclx, heif_nclx_color_profile_free);
    const bool differ = Head(source, data, size) &&
                        GridColoursDiffer(SourceMeta(source), box->full_range_flag != 0, box->matrix_coefficients);
    return differ ? std::move(box) : std::move(none);
}

// Refuses, before anything is decoded, a picture larger than the library
// converts, and a grid its file cannot fill: more tiles than the file has
// room for, or a canvas larger than its tiles cover.
Error CheckBudget(const HeifSource& source, const PrimaryItem& item, const Picture& picture)
{
    if (Error tooLarge = CheckPictureLimits(picture.width, picture.height))
        return tooLarge;
    if (item.type != FourCc("grid"))
        return {};
    // libheif would read it from elsewhere (even from this file, for data
    // it says lies in another) and size the canvas by what it finds there.
    if (item.gridUnreadable)
        return Error(ErrorCode::Unreadable, "is damaged: the description of its grid cannot be read");
    if (item.tiles > FileSize(source) / kMinTileBytes)
        return Error(ErrorCode::Unreadable, "is damaged: its picture is made of " + std::to_string(item.tiles) +
                                                " tiles, more than its file has room for");
    const double covered = double(item.tiles) * double(item.tileWidth) * double(item.tileHeight);
    // The larger of the canvas libheif reports (turned) and the one it
    // allocates (as the grid's data describes it, before any turn).
    const bool canvasLarger =
        double(item.canvasWidth) * double(item.canvasHeight) > double(picture.width) * double(picture.height);
    const uint64_t width = canvasLarger ? item.canvasWidth : picture.width;
    const uint64_t height = canvasLarger ? item.canvasHeight : picture.height;
    if (item.tileWidth && item.tileHeight && double(width) * double(height) > covered)
        return Error(ErrorCode::Unreadable, "is damaged: its picture (" + std::to_string(width) + " x " +
                                                std::to_string(height) + " pixels) is larger than its tiles (" +
                                                std::to_string(item.tiles) + " of " + std::to_string(item.tileWidth) +
                                                " x " + std::to_string(item.tileHeight) + ") cover");
    // Each tile is decoded at its own size: none may be larger than the
    // picture's longer side needs.
    const uint64_t longest =
        std::max({uint64_t(picture.width), uint64_t(picture.height), item.canvasWidth, item.canvasHeight});
    if (std::max(item.tileWidth, item.tileHeight) > InCodingBlocks(longest))
        return Error(ErrorCode::Unreadable, "is damaged: its tiles (" + std::to_string(item.tileWidth) + " x " +
                                                std::to_string(item.tileHeight) + ") are larger than its picture");
    // The canvas libheif allocates is the one the grid's data describes.
    return CheckPictureLimits(item.canvasWidth, item.canvasHeight);
}

// The most pixels one coded picture of the file may have: the size of the
// grid's tiles or of the picture itself (before any crop), in whole coding
// blocks of 64 x 64.
uint64_t CodedPixels(const HeifSource& source, const PrimaryItem& item, const Picture& picture)
{
    uint64_t width = picture.width, height = picture.height;
    if (item.type == FourCc("grid") && item.tileWidth && item.tileHeight) {
        width = item.tileWidth;
        height = item.tileHeight;
    } else if (heif_image_handle_get_ispe_width(source.handle.get()) > 0 &&
               heif_image_handle_get_ispe_height(source.handle.get()) > 0) {
        width = std::max<uint64_t>(width, uint64_t(heif_image_handle_get_ispe_width(source.handle.get())));
        height = std::max<uint64_t>(height, uint64_t(heif_image_handle_get_ispe_height(source.handle.get())));
    }
    const auto blocks = [](uint64_t side) { return InCodingBlocks(std::min<uint64_t>(side, kMaxSide)); };
    // Turned pictures swap their sides; the area stays.
    return blocks(width) * blocks(height);
}

} // namespace

Error DecodeHeif(Picture& picture, bool forJpeg, ProgressRelay& relay)
{
    std::shared_ptr<HeifSource> source = std::move(picture.heif);
    if (!source)
        return Error(ErrorCode::InvalidArgument, "has not been read");
    if (relay.Cancelled())
        return Error::Cancelled();
    const PrimaryItem& item = SourcePrimaryItem(*source);
    if (Error refused = CheckBudget(*source, item, picture))
        return refused;
    // libheif follows a derived picture's references as deep as they go.
    if (item.type != FourCc("hvc1"))
        if (Error refused = SourceDerivedItems(*source).refused)
            return refused;
    RegisterHevcDecoder();
    const HevcCodedBudget codedBudget(CodedPixels(*source, item, picture));
    // The cores the other conversions leave idle decode inside this picture:
    // a grid's tiles on libheif's threads, a single coded picture's rows on
    // libde265's. Either way the calling thread only waits meanwhile.
    const ExtraThreads extra(ProcessThreads(), ProcessThreads().Cores() - 1);
    const int threads = extra.Count() > 0 ? extra.Count() + 1 : 0;
    // Tiles that take their grid's colours decode on this thread, where
    // the decoder is told them.
    const auto gridColours = GridColours(*source, item);
    const HevcColoursOverride colours(gridColours.get());
    heif_context_set_max_decoding_threads(source->context.get(), gridColours ? 0 : threads);
    // A conversion running alone gives the decoder's memory back at once.
    const HevcDecodeThreads decodeThreads(threads, ProcessThreads().Seats() <= 1);
    // A single coded picture decodes on this thread, which answers a cancel
    // (or the work budget) inside it; so do the tiles libheif decodes on
    // threads of its own.
    const std::function<bool()> cancelled = [&relay] { return relay.Cancelled(); };
    const HevcDecodeStop stop(cancelled);
    const TileStopScope tileStop(source->tiles, cancelled);
    std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    HeifProgress progress{relay};
    options->on_progress = OnHeifProgress;
    options->progress_user_data = &progress;
    heif_image_handle* handle = source->handle.get();
    const int bits = source->bits;
    const bool alpha = source->alpha;
    heif_image* raw = nullptr;
    heif_error error;
    if (forJpeg && bits <= 8 && !alpha) {
        // libheif (1.15) turns every coded picture and grid into R, G and B
        // planes at full size before anything else: taken as they are, the
        // picture is not converted again nor held twice meanwhile, and
        // libjpeg converts a row at a time. A plain turn (a portrait shot)
        // is made as the planes are read, not by a turned copy.
        const bool turnLater = item.quarterTurns != 0 && !item.otherTransforms;
        options->ignore_transformations = turnLater ? 1 : 0;
        error = heif_decode_image(handle, &raw, heif_colorspace_RGB, heif_chroma_444, options.get());
        if (Error failed = ReadFailure(*source)) {
            if (raw)
                heif_image_release(raw);
            return failed;
        }
        if (error.code == heif_error_Ok && raw && HasRgbPlanes(raw)) {
            auto planes = std::make_unique<RgbPlanes>();
            planes->owner = Own(raw);
            const heif_channel channels[3] = {heif_channel_R, heif_channel_G, heif_channel_B};
            for (int i = 0; i < 3; ++i)
                planes->plane[i] = heif_image_get_plane_readonly(raw, channels[i], &planes->stride[i]);
            planes->width = heif_image_get_width(raw, heif_channel_R);
            planes->height = heif_image_get_height(raw, heif_channel_R);
            if (turnLater) {
                planes->quarterTurns = item.quarterTurns;
                if (SidesSwap(item.quarterTurns))
                    std::swap(planes->width, planes->height);
            }
            picture.width = planes->width;
            picture.height = planes->height;
            picture.planes = std::move(planes);
            relay.Report(kLoadTag, 100, 100);
            if (relay.Cancelled())
                return Error::Cancelled();
            return {};
        }
        if (raw)
            heif_image_release(raw);
        raw = nullptr;
        if (relay.Cancelled())
            return Error::Cancelled();
        options->ignore_transformations = 0; // the picture below is turned by libheif
    }
    const heif_chroma chroma = bits > 8
                                   ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                   : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    error = heif_decode_image(handle, &raw, heif_colorspace_RGB, chroma, options.get());
    auto owner = raw ? Own(raw) : nullptr;
    if (Error failed = ReadFailure(*source))
        return failed;
    if ((error.code != heif_error_Ok || !raw) && relay.Cancelled())
        return Error::Cancelled();
    if (error.code != heif_error_Ok || !raw)
        return Error(ErrorCode::Unreadable, std::string("cannot be decoded: ") + error.message);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(raw, heif_channel_interleaved);
    const int h = heif_image_get_height(raw, heif_channel_interleaved);
    const int channels = alpha ? 4 : 3;
    const int rangeBits = heif_image_get_bits_per_pixel_range(raw, heif_channel_interleaved);
    std::string tight;
    Error made;
    if (bits > 8) {
        // Scale the decoder's 10 or 12 bits to the full 16.
        std::vector<uint16_t> wide(size_t(w) * h * channels);
        const int shift = 16 - rangeBits;
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(pixels + size_t(y) * stride);
            uint16_t* dst = wide.data() + size_t(y) * w * channels;
            for (int x = 0; x < w * channels; ++x) {
                const unsigned v = row[x];
                dst[x] = shift > 0 ? uint16_t(v << shift | v >> (rangeBits - shift)) : uint16_t(v);
            }
        }
        made = MagickFromPixels(w, h, alpha ? "RGBA" : "RGB", 16, wide.data(), picture.image);
    } else {
        const size_t rowBytes = size_t(w) * channels;
        tight.resize(rowBytes * h);
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels + size_t(y) * stride, rowBytes, tight.data() + rowBytes * y);
        made = MagickFromPixels(w, h, alpha ? "RGBA" : "RGB", 8, tight.data(), picture.image);
    }
    if (made)
        return made;
    picture.width = static_cast<unsigned long>(w);
    picture.height = static_cast<unsigned long>(h);
    relay.Report(kLoadTag, 100, 100);
    return {};
}

std::string DirectRoadDeclines(const Picture& picture)
{
    HeifSource* source = picture.heif.get();
    if (!source)
        return "the picture is decoded already";
    if (source->alpha)
        return "the picture has alpha";
    if (const Error& declines = SourceLayout(*source))
        return declines.Reason();
    // libheif's idea of the picture and its size must be the boxes' own.
    const HevcLayout& layout = source->layout;
    const bool sidesSwap = SidesSwap(layout.quarterTurns);
    heif_item_id primary = 0;
    if (heif_context_get_primary_image_ID(source->context.get(), &primary).code != heif_error_Ok ||
        primary != layout.item)
        return "libheif's primary picture is another";
    if ((sidesSwap ? layout.height : layout.width) != picture.width ||
        (sidesSwap ? layout.width : layout.height) != picture.height)
        return "libheif's size of the picture is another";
    return {};
}

Error WriteHeifJpeg(Picture& picture, JpegTarget target, ProgressRelay& relay)
{
    const std::shared_ptr<HeifSource> source = picture.heif;
    if (!source || SourceLayout(*source))
        return Error(ErrorCode::InvalidArgument, "has not been read for the direct road");
    const HevcLayout& layout = source->layout;
    // The source stays: the same picture may be written again in another format.
    if (relay.Cancelled())
        return Error::Cancelled();
    const PrimaryItem& item = SourcePrimaryItem(*source);
    if (Error refused = CheckBudget(*source, item, picture))
        return refused;
    const HevcCodedBudget codedBudget(CodedPixels(*source, item, picture));
    const ExtraThreads extra(ProcessThreads(), ProcessThreads().Cores() - 1);
    const ReadFileBytes read = [&](uint64_t offset, size_t size, unsigned char* out) -> Error {
        const size_t fileSize = FileSize(*source);
        if (offset > fileSize || size > fileSize - offset)
            return Error(ErrorCode::Unreadable, "is damaged: its picture's data lies past the end of the file");
        if (source->file)
            return source->file->ReadAt(size_t(offset), out, size);
        std::copy_n(source->data.data() + offset, size, out);
        return {};
    };
    target.exif = picture.exif;
    target.icc = picture.icc;
    return WriteHevcJpeg(layout, FileSize(*source), read, extra.Count(), target, relay);
}

} // namespace imaging
