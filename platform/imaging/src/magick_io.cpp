#include "magick_io.h"

#include <algorithm>
#include <cstring>

#include "formats.h"
#include "magick_env.h"
#include "png_chunks.h"
#include "progress_relay.h"

namespace imaging {
namespace {

struct ExceptionHolder {
    ExceptionInfo* info = AcquireExceptionInfo();
    ~ExceptionHolder() { DestroyExceptionInfo(info); }
};

struct ImageInfoHolder {
    ImageInfo* info = AcquireImageInfo();
    ~ImageInfoHolder() { DestroyImageInfo(info); }
};

void NameCoder(ImageInfo* info, const std::string& coder)
{
    // "CODER:" with no file name after it: MagickCore takes the coder as
    // given and reads or writes the blob, never a file.
    std::snprintf(info->filename, sizeof info->filename, "%s:", coder.c_str());
    std::snprintf(info->magick, sizeof info->magick, "%s", coder.c_str());
    info->affirm = MagickTrue;
}

// The size a PNG's header claims. MagickCore's PNG coder refuses to even
// measure a picture beyond the limits, and its reason is lost on the way out.
bool PngHeaderSize(const unsigned char* data, size_t size, size_t& width, size_t& height)
{
    bool found = false;
    WalkPngChunks(data, size, [&](const PngChunk& header) {
        if (header.Is("IHDR") && header.length == 13) {
            width = Be32(header.Data());
            height = Be32(header.Data() + 4);
            found = true;
        }
        return false; // the header is the first chunk
    });
    return found;
}

} // namespace

bool ClaimedSize(const unsigned char* data, size_t size, const std::string& coder, size_t& width, size_t& height)
{
    ImageInfoHolder info;
    ExceptionHolder exception;
    NameCoder(info.info, coder);
    // One scene: several coders then stop at its header, before they ask
    // for the pixels the limits refuse.
    info.info->number_scenes = 1;
    ImagePtr image(PingBlob(info.info, data, size, exception.info));
    if (image && image->columns && image->rows) {
        width = image->columns;
        height = image->rows;
        return true;
    }
    return PngHeaderSize(data, size, width, height);
}

bool MagickScenes(const unsigned char* data, size_t size, const std::string& coder, size_t& frames, size_t& width,
                  size_t& height)
{
    ImageInfoHolder info;
    ExceptionHolder exception;
    NameCoder(info.info, coder);
    ImagePtr list(PingBlob(info.info, data, size, exception.info));
    frames = width = height = 0;
    for (const Image* frame = list.get(); frame; frame = frame->next) {
        ++frames;
        width = std::max<size_t>({width, frame->columns, frame->page.width});
        height = std::max<size_t>({height, frame->rows, frame->page.height});
    }
    return frames > 0;
}

namespace {

// A copy with one spare byte for a coder that reads past the end (where a
// file would not end the read); empty for the others.
std::vector<unsigned char> PaddedForCoder(const unsigned char* data, size_t size, const std::string& coder)
{
    const FormatInfo* format = FindFormatByCoder(coder);
    if (!format || !format->readsPastEnd)
        return {};
    std::vector<unsigned char> padded(data, data + size);
    padded.push_back(0);
    return padded;
}

} // namespace

Error CheckPictureSize(size_t width, size_t height)
{
    // The sides MagickCore accepts, as our policy set them at start-up.
    const MagickSizeType maxWidth = GetMagickResourceLimit(WidthResource);
    const MagickSizeType maxHeight = GetMagickResourceLimit(HeightResource);
    if (width <= maxWidth && height <= maxHeight)
        return {};
    return Error(ErrorCode::TooLarge, "is " + std::to_string(width) + " x " + std::to_string(height) +
                                          " pixels; the largest that can be converted is " + std::to_string(maxWidth) +
                                          " x " + std::to_string(maxHeight));
}

std::string ExceptionText(const ExceptionInfo* exception)
{
    if (!exception || exception->severity == UndefinedException)
        return "the decoder gave no reason";
    std::string text = exception->reason ? exception->reason : "unknown error";
    if (exception->description && *exception->description)
        text += std::string(" (") + exception->description + ")";
    return text;
}

std::string DetectCoder(const unsigned char* data, size_t size)
{
    ExceptionHolder exception;
    const MagicInfo* magic = GetMagicInfo(data, size, exception.info);
    const char* name = magic ? GetMagicName(magic) : nullptr;
    return name ? name : "";
}

Error MagickRead(const unsigned char* data, size_t size, const std::string& coder, bool ping, ProgressRelay& relay,
                 Picture& picture, bool firstOnly)
{
    ImageInfoHolder info;
    ExceptionHolder exception;
    NameCoder(info.info, coder);
    if (firstOnly)
        info.info->number_scenes = 1;
    SetImageInfoProgressMonitor(info.info, &ProgressRelay::MagickHook, &relay);
    const std::vector<unsigned char> padded = PaddedForCoder(data, size, coder);
    const unsigned char* blob = padded.empty() ? data : padded.data();
    const size_t length = padded.empty() ? size : padded.size();
    ImagePtr image(ping ? PingBlob(info.info, blob, length, exception.info)
                        : BlobToImage(info.info, blob, length, exception.info));
    if (relay.Cancelled())
        return Error::Cancelled();
    if (!image || exception.info->severity >= ErrorException) {
        // A picture beyond the limits fails in a coder-specific way, often
        // with no reason at all: its claimed size tells.
        size_t width = 0, height = 0;
        if (ClaimedSize(data, size, coder, width, height))
            if (Error tooLarge = CheckPictureSize(width, height))
                return tooLarge;
        const std::string text = ExceptionText(exception.info);
        if (text.find("security policy") != std::string::npos)
            return Error(ErrorCode::Unsupported,
                         "cannot be read: it refers to another file or an embedded format, which is not allowed (" +
                             text + ")");
        return Error(ErrorCode::Unreadable, "cannot be read as " + coder + ": " + text);
    }
    if (image->columns == 0 || image->rows == 0)
        return Error(ErrorCode::Unreadable, "holds no picture");
    // A file that ends early or holds bad data is read as far as it goes
    // (the rest grey): the picture is kept, with a word that it is damaged.
    // Other warnings (unknown chunks, odd profiles) say nothing about the
    // pixels.
    bool damaged = exception.info->severity == CorruptImageWarning;
    for (const Image* frame = image.get(); frame && !damaged; frame = frame->next)
        damaged = frame->exception.severity == CorruptImageWarning;
    if (damaged)
        picture.warning = "is damaged; what could be read was converted";
    picture.width = image->columns;
    picture.height = image->rows;
    picture.depth = static_cast<unsigned>(image->depth);
    picture.image = std::move(image);
    return {};
}

bool MagickPingHead(const unsigned char* data, size_t size, const std::string& coder, Picture& picture)
{
    ImageInfoHolder info;
    ExceptionHolder exception;
    NameCoder(info.info, coder);
    const std::vector<unsigned char> padded = PaddedForCoder(data, size, coder);
    ImagePtr image(padded.empty() ? PingBlob(info.info, data, size, exception.info)
                                  : PingBlob(info.info, padded.data(), padded.size(), exception.info));
    if (!image || exception.info->severity != UndefinedException || image->columns == 0 || image->rows == 0)
        return false;
    for (const Image* frame = image.get(); frame; frame = frame->next)
        if (frame->exception.severity != UndefinedException)
            return false;
    picture.width = image->columns;
    picture.height = image->rows;
    picture.depth = static_cast<unsigned>(image->depth);
    picture.image = std::move(image);
    return true;
}

Error MagickFromPixels(size_t width, size_t height, const char* map, unsigned bits, const void* pixels, ImagePtr& image)
{
    if (width == 0 || height == 0)
        return Error(ErrorCode::Unreadable, "holds no picture");
    if (Error tooLarge = CheckPictureSize(width, height))
        return tooLarge;
    // Built step by step rather than with ConstituteImage, which asserts
    // (ending the process) when the pixel cache cannot be had.
    ImagePtr made(AcquireImage(nullptr));
    if (!made)
        return Error(ErrorCode::TooLarge, "is too large for the memory available");
    made->matte = std::strchr(map, 'A') ? MagickTrue : MagickFalse;
    if (!SetImageExtent(made.get(), width, height) ||
        !ImportImagePixels(made.get(), 0, 0, width, height, map, bits > 8 ? ShortPixel : CharPixel, pixels)) {
        const std::string reason = ExceptionText(&made->exception);
        return Error(ErrorCode::Unreadable, "cannot be decoded: " + reason);
    }
    made->depth = bits > 8 ? 16 : 8;
    image = std::move(made);
    return {};
}

Error MagickWrite(Image* image, const WriteSettings& settings, ProgressRelay& relay, std::vector<unsigned char>& out)
{
    const std::string& coder = settings.coder;
    ImageInfoHolder info;
    ExceptionHolder exception;
    NameCoder(info.info, coder);
    info.info->quality = static_cast<size_t>(settings.quality);
    info.info->adjoin = settings.allFrames ? MagickTrue : MagickFalse;
    SetImageInfoProgressMonitor(info.info, &ProgressRelay::MagickHook, &relay);
    for (Image* frame = image; frame; frame = frame->next) {
        // The JPEG and WebP coders take the quality from the picture, which
        // otherwise keeps the one its source was read with.
        if (settings.quality > 0)
            frame->quality = static_cast<size_t>(settings.quality);
        SetImageProgressMonitor(frame, &ProgressRelay::MagickHook, &relay);
        std::snprintf(frame->filename, sizeof frame->filename, "%s:", coder.c_str());
        std::snprintf(frame->magick, sizeof frame->magick, "%s", coder.c_str());
    }
    size_t length = 0;
    Image* next = image->next;
    if (!settings.allFrames)
        image->next = nullptr; // one frame, one file
    void* blob = settings.allFrames ? ImagesToBlob(info.info, image, &length, exception.info)
                                    : ImageToBlob(info.info, image, &length, exception.info);
    image->next = next;
    Error error;
    if (relay.Cancelled())
        error = Error::Cancelled();
    else if (!blob || length == 0 || exception.info->severity >= ErrorException)
        error = Error(ErrorCode::CannotWrite, "cannot be written as " + coder + ": " + ExceptionText(exception.info));
    else
        out.assign(static_cast<const unsigned char*>(blob), static_cast<const unsigned char*>(blob) + length);
    if (blob)
        RelinquishMagickMemory(blob);
    return error;
}

} // namespace imaging
