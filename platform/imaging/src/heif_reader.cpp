#include "heif_reader.h"

#include <algorithm>
#include <cstdint>
#include <libheif/heif.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "exif.h"
#include "file_io.h"
#include "heif_budget.h"
#include "heif_source.h"
#include "hevc_decoder.h"
#include "magick_io.h"
#include "orientation.h"
#include "picture_limits.h"
#include "progress_relay.h"
#include "thread_budget.h"

namespace imaging {
namespace {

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

// Takes the primary image of a context libheif has read (`read` says how
// that went): its size, depth and alpha. `derived` reads the file's boxes
// where libheif's answer needs them; `graph` is what they say its decode
// makes.
Error OpenPrimary(heif_error read, HeifSourceParts& source, Picture& picture,
                  const std::function<DerivedItems()>& derived, const DecodeGraph& graph)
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
    auto width = static_cast<unsigned long>(heif_image_handle_get_width(rawHandle));
    auto height = static_cast<unsigned long>(heif_image_handle_get_height(rawHandle));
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
    // libheif gives a derived picture the size its 'ispe' claims; it decodes
    // to the size its sources make, which is its size everywhere (the
    // listing, the budgets, a resize by percent).
    if (graph.derived) {
        if (!graph.width || !graph.height) {
            if (!checked)
                checked = derived();
            if (checked->refused)
                return checked->refused;
            return UnsizedPicture(graph);
        }
        width = static_cast<unsigned long>(graph.width);
        height = static_cast<unsigned long>(graph.height);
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

// libheif stopped before the metadata: the primary picture's Exif item is
// read from the file's own boxes.
void ReadExifItem(const HeifSource& source, Picture& picture)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!Head(source, data, size))
        return;
    const std::string item =
        PrimaryExifItem(data, size, SourceBytes(source, "is damaged: its metadata lies past the end of the file"));
    if (!item.empty())
        TakeExif(item, picture);
}

// Opens the primary image of the source libheif has read and, unless `ping`,
// keeps the source in `picture` for DecodeHeif.
Error KeepSource(heif_error read, std::shared_ptr<HeifSource> source, bool ping, Picture& picture)
{
    if (Error failed = OpenPrimary(
            read, *source, picture, [&] { return SourceDerivedItems(*source); }, SourceGraph(*source)))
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
    // The file's own boxes through 'meta', for the size of a derived picture.
    std::vector<unsigned char> head;
    const size_t metaEnd = MetaBoxEnd(file);
    const bool headRead = metaEnd > 0 && !file.ReadHead(metaEnd, head);
    MetaBoxes meta;
    DecodeGraph graph;
    if (headRead && ReadMeta(head.data(), head.size(), meta))
        graph =
            ReadDecodeGraph(meta, head.data(), head.size(), file.Size(),
                            FileBytes(file, "is damaged: the description of its grid lies past the end of the file"));
    Error error = OpenPrimary(
        read, source, picture, [&] { return headRead ? CheckDerivedItems(head.data(), head.size()) : DerivedItems(); },
        graph);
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
    // The boxes are read from the head through the 'meta' box, which may go
    // on past the bytes that told the file's format.
    if (Error error = ReadThroughMeta(*source->file, source->head))
        return error;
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

} // namespace

Error DecodeHeif(Picture& picture, bool forJpeg, ProgressRelay& relay)
{
    std::shared_ptr<HeifSource> source = std::move(picture.heif);
    if (!source)
        return Error(ErrorCode::InvalidArgument, "has not been read");
    if (relay.Cancelled())
        return Error::Cancelled();
    const PrimaryItem& item = SourcePrimaryItem(*source);
    if (Error refused = CheckBudget(*source, picture))
        return refused;
    // libheif follows a derived picture's references as deep as they go.
    if (item.type != FourCc("hvc1"))
        if (Error refused = SourceDerivedItems(*source).refused)
            return refused;
    RegisterHevcDecoder();
    const HevcCodedBudget codedBudget(CodedPixels(*source, picture));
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
    // A single coded picture's decode says how far it is (a grid's tiles
    // are counted by libheif); its alpha, decoded after it, adds nothing.
    double told = 0;
    const HevcDecodeProgress decodeProgress([&](long long done, long long total) {
        if (item.type == FourCc("hvc1") && total > 0 && double(done) / double(total) > told) {
            told = double(done) / double(total);
            relay.Report(kLoadTag, done, total);
        }
    });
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

} // namespace imaging
