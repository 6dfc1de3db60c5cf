#include "img_convert.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

#include "alpha_rule.h"
#include "claimed_size.h"
#include "codec_loader.h"
#include "exif.h"
#include "file_io.h"
#include "heif_direct.h"
#include "heif_meta.h"
#include "heif_reader.h"
#include "hevc_jpeg.h"
#include "jpeg_planes.h"
#include "magick_env.h"
#include "magick_io.h"
#include "mat_writer.h"
#include "mpc_pair.h"
#include "photo_road.h"
#include "photo_source.h"
#include "picture_limits.h"
#include "pix_reader.h"
#include "tiff_exif.h"

namespace imaging {
namespace {

void AttachProfile(Image* image, const char* name, const std::string& data)
{
    if (data.empty())
        return;
    StringInfo* info = BlobToStringInfo(data.data(), data.size());
    if (!info)
        return;
    SetImageProfile(image, name, info);
    DestroyStringInfo(info);
}

struct Exception {
    ExceptionInfo* info = AcquireExceptionInfo();
    ~Exception() { DestroyExceptionInfo(info); }
    bool Failed() const { return info->severity >= ErrorException; }
};

// Replaces every frame by `step(frame)`; null at the first failure.
template <class Step>
ImagePtr MapFrames(Image* list, Step step)
{
    ImagePtr result;
    for (Image* frame = list; frame; frame = frame->next) {
        Image* made = step(frame);
        if (!made)
            return nullptr;
        Image* tail = result.release();
        AppendImageToList(&tail, made);
        result.reset(tail);
    }
    return result;
}

uint64_t Area(uint64_t width, uint64_t height) { return width * height; }

// Samples a decoder or encoder of our own holds for each pixel at most:
// 16-bit RGBA, or planes beside the picture they are made into; also the
// most an encoded picture takes (an uncompressed one of 8-bit RGBA).
constexpr uint64_t kOwnPixelBytes = 8;

// What a conversion of a MagickCore picture of `frames` frames holds at its
// peak, from its read to its write: the picture, the copy that turning,
// coalescing or laying it on white makes beside it, and the encoded bytes.
uint64_t MagickBytes(uint64_t width, uint64_t height, uint64_t frames)
{
    return frames * Area(width, height) * (2 * kMagickPixelBytes + kOwnPixelBytes);
}

} // namespace

CImgConvert::CImgConvert() { EnsureMagickEnv(); }

Error CImgConvert::Reserve(uint64_t bytes)
{
    if (bytes <= m_memory.Bytes())
        return {};
    const auto start = std::chrono::steady_clock::now();
    Error error = m_memory.Reserve(bytes, [this] { return m_relay.StopAsked(); });
    m_relay.ShiftDeadline(std::chrono::steady_clock::now() - start);
    return error;
}

void CImgConvert::SetProgressMonitor(int stage, IMonitorProgress* monitor) { m_relay.SetMonitor(stage, monitor); }

namespace {

// A picture's decode and write are stopped, as if cancelled, once they have
// taken this much: twenty times what the slowest road needs a megapixel
// (libde265 alone on one core, about 0.18 s for a phone's photo), over a
// base that a machine busy with many conversions and builds does not use
// up for a small sound picture. A backstop: files that lie about their
// size are refused before they are decoded.
constexpr std::chrono::seconds kWorkBudgetBase{30};
constexpr std::chrono::duration<double> kWorkBudgetPerMegapixel{4.0};

} // namespace

bool CImgConvert::Fail(const Error& failure, const std::string& file)
{
    // A decode stopped by its work budget is a damaged file, not a stop.
    const Error error = failure.Code() == ErrorCode::Cancelled && m_relay.OverBudget()
                            ? Error(ErrorCode::Unreadable, "is damaged: decoding it took far longer than a picture of "
                                                           "its size can take")
                            : failure;
    m_error = error;
    m_errorText = error.Message(file);
    LogError(m_errorText);
    return false;
}

bool CImgConvert::ReadImage(const char* path)
{
    m_seat.Sit();
    m_picture = Picture{};
    m_memory.Release();
    m_heldBytes = 0;
    m_framesSource.clear();
    m_framesCoder.clear();
    m_prepared = false;
    m_info = ImgConvertInfo{};
    m_error = Error();
    m_errorText.clear();
    m_warningText.clear();
    m_source = path ? path : "";
    m_policy = RoadPolicy::Current();
    m_facts = RoadFacts{};
    m_plan = RoadPlan{};
    if (m_source.empty()) {
        m_info.failed = 1;
        return Fail(Error(ErrorCode::InvalidArgument, "has no file name"), "");
    }
    if (m_relay.Cancelled()) {
        m_info.failed = 1;
        return Fail(Error::Cancelled("before it was read"), m_source);
    }
    if (Error error = Load(m_source, false, m_picture, m_info))
        return Fail(error, m_source);
    // Beyond the limits every road refuses it: said so before it waits for memory.
    if (Error tooLarge = CheckPictureLimits(m_picture.width, m_picture.height)) {
        m_info.failed = 1;
        return Fail(tooLarge, m_source);
    }
    m_facts.source = m_picture.heif                                        ? RoadFacts::Source::Heif
                     : !m_picture.photo                                    ? RoadFacts::Source::Other
                     : m_picture.photo->kind == PhotoSource::Kind::Drawing ? RoadFacts::Source::Drawing
                                                                           : RoadFacts::Source::Photo;
    m_facts.coder = m_picture.coder;
    m_facts.photoJpeg = m_picture.photo && m_picture.photo->kind == PhotoSource::Kind::Jpeg;
    // The picture is decoded from here on (HEIF and the photo road) within
    // a budget many times what its size takes on the slowest road.
    const double megapixels = double(m_picture.width) * double(m_picture.height) / 1e6;
    m_relay.SetDeadline(
        std::chrono::steady_clock::now() + kWorkBudgetBase +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(kWorkBudgetPerMegapixel * megapixels));
    if (!m_picture.warning.empty())
        m_warningText = FileNameOf(m_source) + " " + m_picture.warning;
    return true;
}

void CImgConvert::ReadImageInfo(ImgConvertInfo* info, const char* path, int, int)
{
    if (!info)
        return;
    ImgConvertInfo result{};
    Picture picture;
    const std::string source = path ? path : "";
    if (source.empty()) {
        result.failed = 1;
        Fail(Error(ErrorCode::InvalidArgument, "has no file name"), "");
    } else if (Error error = Load(source, true, picture, result)) {
        Fail(error, source);
    }
    *info = result;
}

Error CImgConvert::Load(const std::string& path, bool ping, Picture& picture, ImgConvertInfo& info)
{
    info.failed = 1;
    if (!IsValidUtf8(path))
        return Error(ErrorCode::Unreadable, "has a name that is not valid UTF-8 and cannot be opened safely");
    const FormatInfo* format = FindFormatByPath(path);
    if (!format)
        return Error(ErrorCode::Unsupported, "is not in a format that can be converted (unknown file extension)");
    if (format->read == ReadPath::Missing)
        return Error(ErrorCode::Unsupported, std::string("cannot be read: ") + format->missing);
    auto file = std::make_unique<InputFile>();
    if (Error error = file->Open(path))
        return error;
    info.fileSize = static_cast<uint32_t>(std::min<size_t>(file->Size(), UINT32_MAX));
    picture.fileMode = file->Mode();
    std::vector<unsigned char> data;
    // A HEIF file stays on disk until it is decoded: libheif then reads the
    // coded picture from it once, instead of next to a copy of the file.
    bool heifOnDisk = false;
    if (!ping) {
        if (format->read == ReadPath::Heif) {
            if (Error error = file->ReadHead(kHeifHeadBytes, data))
                return error;
            heifOnDisk = LooksLikeHeif(data.data(), data.size());
        }
        if (!heifOnDisk)
            if (Error error = file->ReadHead(file->Size(), data))
                return error;
    }
    m_relay.Report(kLoadTag, 0, 1);
    if (Error error = ping         ? Measure(path, *file, *format, picture)
                      : heifOnDisk ? ReadHeif(std::move(file), std::move(data), m_relay, picture)
                                   : Decode(path, data, *format, false, picture))
        return error;
    if (picture.image) {
        picture.frames = static_cast<unsigned>(GetImageListLength(picture.image.get()));
        if (!ping) {
            // A reader whose size was not known before it decoded, or that
            // decoded more than it claimed, pays for what it holds now.
            if (Error error =
                    Reserve(MagickBytes(picture.image->columns, picture.image->rows, picture.frames) + m_heldBytes))
                return error;
            AttachProfile(picture.image.get(), "exif", picture.exif);
            AttachProfile(picture.image.get(), "icc", picture.icc);
        }
    }
    if (picture.width > UINT32_MAX || picture.height > UINT32_MAX)
        return Error(ErrorCode::TooLarge, "is too large");
    info.width = static_cast<uint32_t>(picture.width);
    info.height = static_cast<uint32_t>(picture.height);
    info.frames = picture.frames;
    info.bitDepth = picture.depth;
    std::snprintf(info.format, sizeof info.format, "%s", picture.coder.c_str());
    info.failed = 0;
    // A HEIF file, or a photo on its own road, finishes loading when it is
    // decoded, once the output is known.
    if (!picture.heif && !picture.photo)
        m_relay.Report(kLoadTag, 1, 1);
    return {};
}

Error CImgConvert::Decode(const std::string& path, std::vector<unsigned char>& data, const FormatInfo& format,
                          bool ping, Picture& picture)
{
    // Camera raw, LIVP, EMF and SVG need the optional codecs.
    const CodecTable* codecs = nullptr;
    if (format.read == ReadPath::Raw || format.read == ReadPath::Livp || format.read == ReadPath::Emf ||
        format.read == ReadPath::Svg)
        if (Error error = OptionalCodecs(std::string("be read as ") + format.name, codecs))
            return error;
    switch (format.read) {
    case ReadPath::Heif:
        // The file moves into the decoder's source: one copy in memory.
        if (LooksLikeHeif(data.data(), data.size()))
            return ReadHeif(std::move(data), ping, m_relay, picture);
        return DecodeByContent(data.data(), data.size(), kHeifCoder, ping, picture);
    case ReadPath::Raw:
        return codecs->readRaw(data.data(), data.size(), ping, m_relay, picture);
    case ReadPath::Livp: {
        std::vector<unsigned char> still;
        if (Error error = codecs->extractLivpStill(data.data(), data.size(), still))
            return error;
        return DecodeByContent(still.data(), still.size(), kHeifCoder, ping, picture);
    }
    case ReadPath::Emf: {
        std::string svg;
        if (Error error = codecs->emfToSvg(data.data(), data.size(), svg))
            return error;
        Error error = codecs->readSvg(reinterpret_cast<const unsigned char*>(svg.data()), svg.size(), ping, picture);
        picture.coder = format.name;
        return error ? error : DrawUnlessStreamable(picture, m_relay);
    }
    case ReadPath::Svg:
        if (Error error = codecs->readSvg(data.data(), data.size(), ping, picture))
            return error;
        return DrawUnlessStreamable(picture, m_relay);
    case ReadPath::Pix:
        return ReadPix(data.data(), data.size(), ping, m_relay, picture);
    case ReadPath::Mpc:
        picture.coder = format.name;
        return ReadMpcPair(path, data, ping, m_relay, picture);
    case ReadPath::Magick: {
        std::string coder;
        if (Error error = ChooseCoder(data.data(), data.size(), format.coder, coder))
            return error;
        if (Error refused = CheckClaimedSize(data.data(), data.size(), coder))
            return refused;
        if (!ping && m_policy.photo) {
            const Error notPlain = OpenPhoto(data, coder, picture);
            if (!notPlain)
                return {};
            m_facts.photoDeclines = notPlain.Reason();
        }
        return DecodeAs(data.data(), data.size(), coder, ping, picture);
    }
    default:
        return Error(ErrorCode::Unsupported, "is not in a format that can be converted");
    }
}

Error CImgConvert::ChooseCoder(const unsigned char* data, size_t size, const std::string& expected, std::string& coder)
{
    std::string detected = LooksLikeHeif(data, size) ? kHeifCoder : DetectCoder(data, size);
    if (detected.empty()) {
        // MagickCore's table has no entry for icons; look for one only where
        // an icon may stand in for the expected content.
        const std::string icon = DetectIcon(data, size);
        if (!icon.empty() && SiblingFamilies(icon, expected))
            detected = icon;
    }
    coder = expected;
    if (detected.empty())
        return {};
    if (SiblingFamilies(detected, expected)) {
        coder = detected;
        return {};
    }
    if (!SameFamily(detected, expected))
        return Error(ErrorCode::Unsupported,
                     "holds " + detected + " data, not " + expected + " (the extension does not match the content)");
    if (InPhotoGroup(detected) && InPhotoGroup(expected))
        coder = detected;
    return {};
}

Error CImgConvert::DecodeByContent(const unsigned char* data, size_t size, const std::string& expected, bool ping,
                                   Picture& picture)
{
    std::string coder;
    if (Error error = ChooseCoder(data, size, expected, coder))
        return error;
    return DecodeAs(data, size, coder, ping, picture);
}

Error CImgConvert::DecodeAs(const unsigned char* data, size_t size, const std::string& coder, bool ping,
                            Picture& picture)
{
    const FormatInfo* format = FindFormatByCoder(coder);
    if (format && format->read == ReadPath::Heif)
        return ReadHeif(data, size, ping, m_relay, picture);
    if (Error refused = CheckClaimedSize(data, size, coder))
        return refused;
    picture.coder = coder;
    if (!ping) {
        // Pages and animation frames past the first are read only when the
        // output keeps them; of a photo only its first picture stands.
        const bool firstOnly = format && (format->frames == Frames::All || format->photo);
        size_t frames = 1, width = 0, height = 0;
        bool measured = firstOnly ? ClaimedSize(data, size, coder, width, height)
                                  : MagickScenes(data, size, coder, frames, width, height);
        // A first frame is laid on the animation's whole canvas.
        FrameClaims claims;
        if (firstOnly && MeasureFrames(data, size, coder, claims)) {
            width = std::max<size_t>(width, claims.canvasWidth);
            height = std::max<size_t>(height, claims.canvasHeight);
            // MagickCore's WebP reader lays every frame of an animation on
            // the canvas, however few it is asked for.
            if (coder == "WEBP")
                frames = std::max<size_t>(1, claims.frames);
            measured = true;
        }
        // The file's bytes stay beside the picture while it converts.
        m_heldBytes = size;
        if (measured)
            if (Error error = Reserve(MagickBytes(width, height, frames) + m_heldBytes))
                return error;
        Error error = MagickRead(data, size, coder, false, m_relay, picture, firstOnly);
        // Some coders read every frame whatever they are asked.
        if (firstOnly && picture.image && picture.image->next)
            DestroyImageList(SplitImageList(picture.image.get()));
        if (!error && firstOnly && format && format->frames == Frames::All) {
            m_framesSource.assign(data, data + size);
            m_framesCoder = coder;
        }
        return error;
    }
    Error error = MagickRead(data, size, coder, ping, m_relay, picture);
    if (error && ping && error.Code() != ErrorCode::Cancelled && error.Code() != ErrorCode::TooLarge)
        // Some coders cannot measure without decoding: the first frame tells.
        error = MagickRead(data, size, coder, false, m_relay, picture, true);
    return error;
}

void CImgConvert::PrepareAfterRead()
{
    if (PhotoSource* photo = m_picture.photo.get()) {
        // Turned as it is written.
        photo->upright = true;
        if (photo->orientation >= 5) {
            std::swap(m_picture.width, m_picture.height);
            m_info.width = static_cast<uint32_t>(m_picture.width);
            m_info.height = static_cast<uint32_t>(m_picture.height);
        }
        return;
    }
    m_prepared = true;
    PrepareImage();
}

void CImgConvert::PrepareImage()
{
    Image* list = m_picture.image.get();
    if (!list)
        return; // nothing read, or the decoder's planes, turned as they are written
    Exception exception;
    const FormatInfo* source = FindFormatByCoder(m_picture.coder);
    const Frames frames = source ? source->frames : Frames::First;
    if (list->next && frames == Frames::Flatten) {
        if (Image* flat = MergeImageLayers(list, FlattenLayer, exception.info))
            m_picture.image.reset(flat);
    } else if (frames == Frames::All && (list->next || !m_framesSource.empty())) {
        // A first frame read alone is laid on its page as well, as it
        // would be among the others.
        if (Image* whole = CoalesceImages(list, exception.info))
            m_picture.image.reset(whole);
    } else if (list->next) {
        // Layers, icon sizes and pyramid levels: keep the one picture that
        // stands for the file.
        Image* keep = list;
        if (frames == Frames::Largest)
            for (Image* frame = list; frame; frame = frame->next)
                if (frame->columns * frame->rows > keep->columns * keep->rows)
                    keep = frame;
        if (Image* single = CloneImage(keep, 0, 0, MagickTrue, exception.info))
            m_picture.image.reset(single);
    }
    ImagePtr upright = MapFrames(m_picture.image.get(), [&](Image* frame) -> Image* {
        const bool turn = frame->orientation > TopLeftOrientation && !(source && source->rowOrderAsOrientation);
        Image* made = turn ? AutoOrientImage(frame, frame->orientation, exception.info)
                           : CloneImage(frame, 0, 0, MagickTrue, exception.info);
        if (!made)
            return nullptr;
        made->orientation = TopLeftOrientation;
        // The EXIF block must say upright too, or viewers turn it again.
        SyncImageProfiles(made);
        if (made->colorspace == CMYKColorspace) {
            TransformImageColorspace(made, sRGBColorspace);
            // The profile describes the CMYK inks, no longer these pixels.
            RemoveImageProfile(made, "icc");
        }
        return made;
    });
    if (upright)
        m_picture.image = std::move(upright);
    if (m_picture.image) {
        m_picture.width = m_picture.image->columns;
        m_picture.height = m_picture.image->rows;
        m_info.width = static_cast<uint32_t>(m_picture.image->columns);
        m_info.height = static_cast<uint32_t>(m_picture.image->rows);
        m_info.frames = static_cast<uint32_t>(GetImageListLength(m_picture.image.get()));
    }
}

bool CImgConvert::SetOutputFormat(const char* name)
{
    const std::string upper = name ? name : "";
    const FormatInfo* format = FindFormat(upper);
    if (!format || format->write == WritePath::None)
        return Fail(
            Error(ErrorCode::Unsupported, "cannot be converted to \"" + upper + "\": it is not an output format"),
            m_source);
    if (format->write == WritePath::Missing)
        return Fail(Error(ErrorCode::Unsupported, std::string("cannot be converted: ") + format->missing), m_source);
    m_output = format;
    return true;
}

bool CImgConvert::SetOutputQuality(int quality, const char* name, int)
{
    if (name && *name) {
        const FormatInfo* format = FindFormat(name);
        if (!format || format->write == WritePath::None || format->write == WritePath::Missing)
            return Fail(Error(ErrorCode::Unsupported,
                              std::string("cannot be converted to \"") + name + "\": it is not an output format"),
                        m_source);
    }
    m_quality = std::clamp(quality, 1, 100);
    return true;
}

bool CImgConvert::SetImageDpi(double dpi, int units)
{
    if (!std::isfinite(dpi) || dpi <= 0 || dpi > 65535)
        return Fail(
            Error(ErrorCode::InvalidArgument, "cannot be given a resolution of " + std::to_string(dpi) + " dpi"),
            m_source);
    m_dpi = units == 2 ? dpi * 2.54 : dpi;
    return true;
}

Error CImgConvert::ReadAllFrames()
{
    const std::vector<unsigned char> content = std::move(m_framesSource);
    m_framesSource.clear();
    size_t frames = 0, width = 0, height = 0;
    const bool measured = MagickScenes(content.data(), content.size(), m_framesCoder, frames, width, height);
    if (measured && frames <= 1)
        return {}; // the one frame there is was read
    if (measured)
        if (Error error = Reserve(MagickBytes(width, height, frames) + m_heldBytes))
            return error;
    Picture read;
    if (Error error = MagickRead(content.data(), content.size(), m_framesCoder, false, m_relay, read))
        return error;
    if (!read.image || !read.image->next)
        return {};
    m_picture.image = std::move(read.image);
    if (!read.warning.empty() && m_warningText.empty())
        m_warningText = FileNameOf(m_source) + " " + read.warning;
    AttachProfile(m_picture.image.get(), "exif", m_picture.exif);
    AttachProfile(m_picture.image.get(), "icc", m_picture.icc);
    if (m_prepared)
        PrepareImage();
    return {};
}

Error CImgConvert::NeedImage()
{
    if (!m_framesSource.empty() && m_output && m_output->frames == Frames::All)
        if (Error error = ReadAllFrames())
            return error;
    if (m_picture.image)
        return {};
    if (m_picture.heif) {
        if (Error error = Reserve(MagickBytes(m_picture.width, m_picture.height, 1)))
            return error;
        if (Error error = DecodeHeif(m_picture, false, m_relay))
            return error;
    } else if (m_picture.photo) {
        // Another road after all: MagickCore reads the file as it always did.
        if (Error error =
                Reserve(MagickBytes(m_picture.photo->width, m_picture.photo->height, 1) + m_picture.photo->data.size()))
            return error;
        const std::shared_ptr<PhotoSource> photo = std::move(m_picture.photo);
        Picture read;
        if (Error error = ReadWhole(*photo, m_relay, read))
            return error;
        m_relay.Report(kLoadTag, 1, 1);
        m_picture.image = std::move(read.image);
        if (!read.warning.empty() && m_warningText.empty())
            m_warningText = FileNameOf(m_source) + " " + read.warning;
        if (photo->upright)
            PrepareImage();
        if (photo->targetWidth)
            return ResizeFrames(photo->targetWidth, photo->targetHeight);
        return {};
    } else if (m_picture.planes) {
        if (Error error = Reserve(MagickBytes(m_picture.width, m_picture.height, 1) +
                                  Area(m_picture.width, m_picture.height) * kOwnPixelBytes))
            return error;
        Error error = PlanesToImage(*m_picture.planes, m_picture.image);
        m_picture.planes.reset();
        if (error)
            return error;
    } else {
        return Error(ErrorCode::InvalidArgument, "has not been read");
    }
    // The decoder has turned the picture upright. Left undefined, the
    // writers would store orientation 0 (no such value) in the EXIF block.
    for (Image* frame = m_picture.image.get(); frame; frame = frame->next)
        frame->orientation = TopLeftOrientation;
    AttachProfile(m_picture.image.get(), "exif", m_picture.exif);
    AttachProfile(m_picture.image.get(), "icc", m_picture.icc);
    return {};
}

bool CImgConvert::ResizeImage(unsigned width, unsigned height)
{
    if (m_picture.Empty())
        return Fail(Error(ErrorCode::InvalidArgument, "cannot be resized: no picture was read"), m_source);
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0)
        return Fail(Error(ErrorCode::InvalidArgument, "cannot be resized to " + size + " pixels: the size is zero"),
                    m_source);
    if (width > kMaxSide || height > kMaxSide || (unsigned long long)width * height > kMaxPixels)
        return Fail(Error(ErrorCode::TooLarge, "cannot be resized to " + size +
                                                   " pixels: the result would be too large (at most 400 megapixels "
                                                   "and " +
                                                   std::to_string(kMaxSide) + " pixels a side)"),
                    m_source);
    if (m_picture.width == width && m_picture.height == height)
        return true;
    m_facts.resizeWidth = width;
    m_facts.resizeHeight = height;
    m_facts.photoMakesSize = false;
    if (PhotoSource* photo = m_picture.photo.get()) {
        m_facts.photoMakesSize = PhotoMakesSize(*photo, width, height);
        RoadFacts facts = m_facts;
        facts.output = m_output ? m_output->name : "";
        facts.outputJpeg = m_output && m_output->takesPlanes;
        if (PlanFor(facts, m_policy).Next() != Road::Photo)
            m_facts.photoMakesSize = false;
    }
    if (m_facts.photoMakesSize) {
        PhotoSource* photo = m_picture.photo.get();
        photo->targetWidth = width;
        photo->targetHeight = height;
    } else {
        if (Error error = NeedImage())
            return Fail(error, m_source);
        if (Error error = ResizeFrames(width, height))
            return Fail(error, m_source);
    }
    m_picture.width = width;
    m_picture.height = height;
    m_info.width = width;
    m_info.height = height;
    return true;
}

Error CImgConvert::ResizeFrames(unsigned width, unsigned height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    // The picture beside its resized copy, then that copy's write.
    const uint64_t frames = GetImageListLength(m_picture.image.get());
    const uint64_t both =
        frames * (Area(m_picture.image->columns, m_picture.image->rows) + Area(width, height)) * kMagickPixelBytes;
    if (Error error = Reserve(m_heldBytes + std::max(both, MagickBytes(width, height, frames))))
        return error;
    Exception exception;
    ImagePtr resized = MapFrames(m_picture.image.get(), [&](Image* frame) {
        SetImageProgressMonitor(frame, &ProgressRelay::MagickHook, &m_relay);
        return ::ResizeImage(frame, width, height, frame->filter, 1.0, exception.info);
    });
    if (m_relay.Cancelled())
        return Error::Cancelled("while it was resized");
    // MagickCore refuses a resize when the result exceeds its resources.
    if (!resized || exception.Failed())
        return Error(ErrorCode::TooLarge, "cannot be resized to " + size + " pixels: " + ExceptionText(exception.info));
    m_picture.image = std::move(resized);
    return {};
}

void CImgConvert::ApplyDpi(Image* image) const
{
    if (m_dpi <= 0)
        return;
    for (Image* frame = image; frame; frame = frame->next) {
        frame->x_resolution = frame->y_resolution = m_dpi;
        frame->units = PixelsPerInchResolution;
    }
}

Error CImgConvert::Encode(std::vector<unsigned char>& out)
{
    const FormatInfo& output = *m_output;
    if (Error error = NeedImage())
        return error;
    Image* image = m_picture.image.get();
    // The picture laid on white or fitted, and the encoded bytes beside it.
    if (Error error = Reserve(MagickBytes(image->columns, image->rows, GetImageListLength(image)) + m_heldBytes))
        return error;
    ApplyDpi(image);
    Writer writer = nullptr;
    switch (output.write) {
    case WritePath::Magick:
        writer = MagickWrite;
        break;
    case WritePath::Pdf:
    case WritePath::Svg: {
        const CodecTable* codecs = nullptr;
        if (Error error = OptionalCodecs(std::string("be written as ") + output.name, codecs))
            return error;
        writer = output.write == WritePath::Pdf ? codecs->writePdf : codecs->writeSvg;
        break;
    }
    case WritePath::Mat:
        writer = WriteMat;
        break;
    case WritePath::Mpc:
        return WriteMpcPair(image, m_relay, out, m_mpcCache);
    default:
        return Error(ErrorCode::Unsupported,
                     std::string("cannot be written: ") + (output.missing ? output.missing : "unknown format"));
    }
    Exception exception;
    ImagePtr working;
    const unsigned maxSide = output.maxSide;
    if (maxSide && (image->columns > maxSide || image->rows > maxSide)) {
        // Larger pictures are fitted into the format's size.
        const double scale = std::min(double(maxSide) / image->columns, double(maxSide) / image->rows);
        const size_t w = std::max<size_t>(1, size_t(image->columns * scale + 0.5));
        const size_t h = std::max<size_t>(1, size_t(image->rows * scale + 0.5));
        working.reset(::ResizeImage(image, std::min<size_t>(w, maxSide), std::min<size_t>(h, maxSide), image->filter,
                                    1.0, exception.info));
        if (!working)
            return Error(ErrorCode::CannotWrite, "cannot be fitted into an icon: " + ExceptionText(exception.info));
        image = working.get();
    }
    ImagePtr laid;
    if (Error error = ApplyAlphaRule(image, output.alpha, laid))
        return error;
    if (laid)
        image = laid.get();
    WriteSettings settings;
    settings.coder = output.coder ? output.coder : "";
    settings.quality = output.quality == Quality::Lossy ? m_quality : 0;
    settings.dpi = m_dpi;
    settings.allFrames = image->next && output.frames == Frames::All;
    if (Error error = writer(image, settings, m_relay, out))
        return error;
    if (settings.coder.rfind("PNG", 0) == 0)
        MoveExifBeforePngData(out);
    // MagickCore's TIFF coder writes no EXIF: its tags are added here.
    if (output.family != nullptr && std::string(output.family) == "TIFF")
        if (const StringInfo* profile = GetImageProfile(image, "exif"))
            AddExifToTiff(out, std::string(reinterpret_cast<const char*>(GetStringInfoDatum(profile)),
                                           GetStringInfoLength(profile)));
    return {};
}

Error CImgConvert::Write(const std::string& target)
{
    m_mpcCache.clear();
    RoadFacts facts = m_facts;
    facts.output = m_output->name;
    facts.outputJpeg = m_output->takesPlanes;
    if (m_picture.heif)
        facts.directDeclines = DirectRoadDeclines(m_picture);
    m_plan = PlanFor(facts, m_policy);
    for (;;) {
        const Road road = m_plan.Next();
        RoadResult result = RunRoad(road, target);
        // The last road never passes on: it is MagickCore's, or libheif's.
        if (result.PassedOn() && m_plan.roads.size() > 1) {
            m_plan.PassOn(result.Why());
            continue;
        }
        m_plan.taken = true;
        LogDebug("imaging: " + m_plan.Describe(FileNameOf(m_source)));
        if (result.PassedOn())
            return Error(ErrorCode::CannotWrite, "cannot be written: " + result.Why());
        return result.Failure();
    }
}

RoadResult CImgConvert::RunRoad(Road road, const std::string& target)
{
    const unsigned mode = OutputMode(m_picture.fileMode);
    switch (road) {
    case Road::Direct:
        // HEIF straight into JPEG through the decoder's planes, streamed into the file.
        if (Error error = Reserve(Area(m_picture.width, m_picture.height) * kOwnPixelBytes))
            return error;
        return WriteHeifJpeg(m_picture, JpegTarget{m_quality, m_dpi, {}, {}, target, mode}, m_relay);
    case Road::Photo: {
        if (!m_picture.photo)
            return RoadResult::PassOn("the file is decoded already");
        const PhotoSource& photo = *m_picture.photo;
        if (Error error =
                Reserve(photo.data.size() + PhotoRoadBytes(photo, *m_output, PhotoRoadStreams(photo, *m_output))))
            return error;
        PhotoWriteSettings settings;
        settings.quality = m_quality;
        settings.dpi = m_dpi;
        settings.mode = mode;
        const CodecTable* codecs = nullptr;
        if (m_picture.photo->targetWidth && !OptionalCodecs("be resized", codecs))
            settings.reduce = codecs->reduce;
        return WritePhoto(*m_picture.photo, *m_output, m_picture.exif, m_picture.icc, settings, m_relay, target);
    }
    case Road::Libheif:
        // libheif's R, G and B planes into JPEG, or its full RGB for others.
        if (m_output->takesPlanes && m_picture.heif) {
            if (Error error = Reserve(Area(m_picture.width, m_picture.height) * kOwnPixelBytes))
                return error;
            if (Error error = DecodeHeif(m_picture, true, m_relay))
                return error;
        }
        break;
    case Road::Magick:
        break;
    }
    if (m_output->takesPlanes && m_picture.planes)
        return WriteJpegPlanes(*m_picture.planes, m_quality, m_dpi, m_picture.exif, m_picture.icc, m_relay, target,
                               mode);
    std::vector<unsigned char> out;
    if (Error error = Encode(out))
        return error;
    if (out.empty())
        return Error(ErrorCode::CannotWrite,
                     std::string("cannot be written as ") + m_output->name + ": the encoder produced nothing");
    if (!m_mpcCache.empty())
        return WriteMpcFiles(target, out, m_mpcCache, m_relay, mode);
    return WriteWholeFile(target, out.data(), out.size(), m_relay, mode);
}

bool CImgConvert::WriteImage(const char* path)
{
    // The conversion's thread is free for the next one once this returns.
    struct Standing {
        ThreadSeat& seat;
        ~Standing() { seat.Stand(); }
    } standing{m_seat};
    const std::string target = path ? path : "";
    if (target.empty())
        return Fail(Error(ErrorCode::InvalidArgument, "cannot be written: no output file was given"), m_source);
    if (!IsValidUtf8(target))
        return Fail(
            Error(ErrorCode::CannotWrite, "has a name that is not valid UTF-8 and cannot be written safely", target),
            m_source);
    if (m_picture.Empty())
        return Fail(Error(ErrorCode::InvalidArgument, "cannot be written: no picture was read"), m_source);
    if (!m_output)
        return Fail(Error(ErrorCode::InvalidArgument, "cannot be written: no output format was chosen"), m_source);
    if (m_relay.Cancelled())
        return Fail(Error::Cancelled("before it was written"), m_source);
    if (Error error = Write(target))
        return Fail(error, m_source);
    return true;
}

} // namespace imaging
