// The import analysis measures a picture from as little of its file as its
// format allows: HEIF from its boxes, the others from a head of the file
// that grows only while the decoder finds it too short.

#include "claimed_size.h"
#include "heif_reader.h"
#include "img_convert.h"
#include "magick_io.h"
#include "pix_reader.h"

namespace imaging {
namespace {

// Enough for the headers of nearly every file, EXIF and colour profile included.
constexpr size_t kFirstHead = 128 << 10;
// Enough for a file's signature and first fields: a HEIF file's type box, a PIX header.
constexpr size_t kSignatureHead = 4 << 10;
constexpr size_t kHeadGrowth = 4;

} // namespace

Error CImgConvert::Measure(const std::string& path, const InputFile& file, const FormatInfo& format, Picture& picture)
{
    std::vector<unsigned char> head;
    switch (format.read) {
    case ReadPath::Heif:
        if (Error error = file.ReadHead(kSignatureHead, head))
            return error;
        if (LooksLikeHeif(head.data(), head.size()))
            return PingHeif(file, picture);
        return MeasureByContent(file, kHeifCoder, picture);
    case ReadPath::Magick:
        return MeasureByContent(file, format.coder, picture);
    case ReadPath::Pix:
        // Its size is in its first ten bytes.
        if (Error error = file.ReadHead(kSignatureHead, head))
            return error;
        return ReadPix(head.data(), head.size(), true, m_relay, picture);
    default:
        // Archives, metafiles and camera raw files are read whole.
        if (Error error = file.ReadHead(file.Size(), head))
            return error;
        return Decode(path, head, format, true, picture);
    }
}

Error CImgConvert::MeasureByContent(const InputFile& file, const std::string& expected, Picture& picture)
{
    std::vector<unsigned char> head;
    for (size_t size = kFirstHead; size < file.Size(); size *= kHeadGrowth) {
        if (Error error = file.ReadHead(size, head))
            return error;
        std::string coder;
        // A head that does not settle the matter leaves it to the whole file.
        if (ChooseCoder(head.data(), head.size(), expected, coder))
            continue;
        const FormatInfo* format = FindFormatByCoder(coder);
        if (format && format->read == ReadPath::Heif)
            return PingHeif(file, picture);
        // libpng would first reserve all that a cut chunk claims, which may
        // be gigabytes; a larger head, or the whole file, settles it.
        if (PngEndsBeforePixels(head.data(), head.size()))
            continue;
        Picture measured;
        if (MagickPingHead(head.data(), head.size(), coder, measured)) {
            picture = std::move(measured);
            picture.coder = coder;
            return {};
        }
    }
    if (Error error = file.ReadHead(file.Size(), head))
        return error;
    return DecodeByContent(head.data(), head.size(), expected, true, picture);
}

} // namespace imaging
