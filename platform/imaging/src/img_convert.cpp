#include "img_convert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "emf_reader.h"
#include "file_io.h"
#include "heif_reader.h"
#include "jpeg_planes.h"
#include "livp_reader.h"
#include "magick_env.h"
#include "magick_io.h"
#include "mat_writer.h"
#include "mpc_pair.h"
#include "pix_reader.h"
#include "raw_reader.h"
#include "vector_writers.h"

namespace imaging {
namespace {

constexpr const char* kPhotoGroup[] = {"JPEG", "PNG", "GIF", "BMP", "TIFF", "WEBP", "HEIC", "AVIF"};

bool InPhotoGroup(const std::string& coder) {
    return std::any_of(std::begin(kPhotoGroup), std::end(kPhotoGroup), [&](const char* c) { return coder == c; });
}

// Formats whose quality setting means lossy compression; the others get
// MagickCore's default (for PNG: zlib level 7 with adaptive filtering).
bool QualityIsLossy(const std::string& coder) {
    return coder == "JPEG" || coder == "WEBP" || coder == "JP2" || coder == "J2C" || coder == "J2K" ||
           coder == "JNG";
}

// Formats that cannot hold transparency, where MagickCore would otherwise
// show the hidden colour of transparent pixels (often black).
bool DropsAlpha(const std::string& coder) { return coder == "JPEG"; }

void AttachProfile(Image* image, const char* name, const std::string& data) {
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

// Replaces every frame by `step(frame)`; stops at the first failure.
template <class Step>
ImagePtr MapFrames(Image* list, Step step, std::string& reason) {
    ImagePtr result;
    for (Image* frame = list; frame; frame = frame->next) {
        Image* made = step(frame);
        if (!made) {
            if (reason.empty())
                reason = "cannot be processed";
            return nullptr;
        }
        Image* tail = result.release();
        AppendImageToList(&tail, made);
        result.reset(tail);
    }
    return result;
}

constexpr unsigned kIcoMaxSide = 256;

} // namespace

CImgConvert::CImgConvert() { EnsureMagickEnv(); }

void CImgConvert::SetProgressMonitor(int stage, IMonitorProgress* monitor) { m_relay.SetMonitor(stage, monitor); }

bool CImgConvert::Fail(const std::string& path, const std::string& reason) {
    const std::string name = path.empty() ? std::string("The picture") : FileNameOf(path);
    m_error = name + " " + reason;
    LogError(m_error);
    return false;
}

bool CImgConvert::ReadImage(const char* path) {
    m_picture = Picture{};
    m_info = ImgConvertInfo{};
    m_error.clear();
    m_source = path ? path : "";
    if (m_source.empty()) {
        m_info.failed = 1;
        return Fail("", "has no file name");
    }
    if (m_relay.Cancelled()) {
        m_info.failed = 1;
        return Fail(m_source, "was cancelled before it was read");
    }
    return Load(m_source, false, m_picture, m_info);
}

void CImgConvert::ReadImageInfo(ImgConvertInfo* info, const char* path, int, int) {
    if (!info)
        return;
    ImgConvertInfo result{};
    Picture picture;
    const std::string source = path ? path : "";
    if (source.empty()) {
        result.failed = 1;
        Fail("", "has no file name");
    } else {
        Load(source, true, picture, result);
    }
    *info = result;
}

bool CImgConvert::Load(const std::string& path, bool ping, Picture& picture, ImgConvertInfo& info) {
    info.failed = 1;
    if (!IsValidUtf8(path))
        return Fail(path, "has a name that is not valid UTF-8 and cannot be opened safely");
    const FormatInfo* format = FindFormatByPath(path);
    if (!format)
        return Fail(path, "is not in a format that can be converted (unknown file extension)");
    if (format->read == ReadPath::Missing)
        return Fail(path, std::string("cannot be read: ") + format->missing);
    std::vector<unsigned char> data;
    std::string reason;
    if (!ReadWholeFile(path, data, reason))
        return Fail(path, reason);
    info.fileSize = static_cast<uint32_t>(std::min<size_t>(data.size(), UINT32_MAX));
    m_relay.Report(kLoadTag, 0, 1);
    unsigned long width = 0, height = 0;
    if (!Decode(path, data, *format, ping, picture, width, height, reason))
        return Fail(path, reason);
    picture.width = width;
    picture.height = height;
    if (picture.image) {
        picture.frames = static_cast<unsigned>(GetImageListLength(picture.image.get()));
        if (!ping) {
            AttachProfile(picture.image.get(), "exif", picture.exif);
            AttachProfile(picture.image.get(), "icc", picture.icc);
        }
    }
    if (width > UINT32_MAX || height > UINT32_MAX)
        return Fail(path, "is too large");
    info.width = static_cast<uint32_t>(width);
    info.height = static_cast<uint32_t>(height);
    info.frames = picture.frames;
    info.bitDepth = picture.depth;
    std::snprintf(info.format, sizeof info.format, "%s", picture.coder.c_str());
    info.failed = 0;
    // A HEIF file finishes loading when it is decoded, once the output is known.
    if (!picture.heif)
        m_relay.Report(kLoadTag, 1, 1);
    return true;
}

bool CImgConvert::Decode(const std::string& path, std::vector<unsigned char>& data, const FormatInfo& format,
                         bool ping, Picture& picture, unsigned long& width, unsigned long& height,
                         std::string& reason) {
    switch (format.read) {
    case ReadPath::Heif:
        // The file moves into the decoder's source: one copy in memory.
        if (LooksLikeHeif(data.data(), data.size()))
            return ReadHeif(std::move(data), ping, m_relay, picture, width, height, reason);
        return DecodeByContent(data.data(), data.size(), "HEIC", ping, picture, width, height, reason);
    case ReadPath::Raw:
        return ReadRaw(data.data(), data.size(), ping, m_relay, picture, width, height, reason);
    case ReadPath::Livp: {
        std::vector<unsigned char> still;
        if (!ExtractLivpStill(data.data(), data.size(), still, reason))
            return false;
        return DecodeByContent(still.data(), still.size(), "HEIC", ping, picture, width, height, reason);
    }
    case ReadPath::Emf: {
        std::string svg;
        if (!EmfToSvg(data.data(), data.size(), svg, reason))
            return false;
        picture.image = MagickRead(reinterpret_cast<const unsigned char*>(svg.data()), svg.size(), "MSVG", ping,
                                   m_relay, reason);
        picture.coder = "EMF";
        break;
    }
    case ReadPath::Pix:
        return ReadPix(data.data(), data.size(), ping, m_relay, picture, width, height, reason);
    case ReadPath::Magick:
        if (std::string(format.coder) == "MPC") {
            picture.image = ReadMpcPair(path, data, ping, m_relay, reason);
            picture.coder = "MPC";
            break;
        }
        return DecodeByContent(data.data(), data.size(), format.coder, ping, picture, width, height, reason);
    default:
        reason = "is not in a format that can be converted";
        return false;
    }
    if (!picture.image)
        return false;
    width = picture.image->columns;
    height = picture.image->rows;
    return true;
}

bool CImgConvert::DecodeByContent(const unsigned char* data, size_t size, const std::string& expected, bool ping,
                                  Picture& picture, unsigned long& width, unsigned long& height,
                                  std::string& reason) {
    std::string detected = LooksLikeHeif(data, size) ? "HEIC" : DetectCoder(data, size);
    if (detected == "AVIF")
        detected = "HEIC";
    std::string coder = expected;
    if (!detected.empty()) {
        if (!SameFamily(detected, expected)) {
            reason = "holds " + detected + " data, not " + expected + " (the extension does not match the content)";
            return false;
        }
        if (InPhotoGroup(detected) && InPhotoGroup(expected))
            coder = detected;
    }
    if (coder == "HEIC")
        return ReadHeif(data, size, ping, m_relay, picture, width, height, reason);
    picture.coder = coder;
    picture.image = MagickRead(data, size, coder, ping, m_relay, reason);
    if (!picture.image && ping && reason.find("cancelled") == std::string::npos) {
        // Some coders cannot measure without decoding.
        reason.clear();
        picture.image = MagickRead(data, size, coder, false, m_relay, reason);
    }
    if (!picture.image)
        return false;
    picture.depth = static_cast<unsigned>(picture.image->depth);
    width = picture.image->columns;
    height = picture.image->rows;
    return true;
}

void CImgConvert::PrepareAfterRead() {
    Image* list = m_picture.image.get();
    if (!list)
        return;  // nothing read, or the decoder's planes, already upright
    Exception exception;
    std::string reason;
    const std::string& coder = m_picture.coder;
    if (coder == "XCF" && list->next) {
        if (Image* flat = MergeImageLayers(list, FlattenLayer, exception.info))
            m_picture.image.reset(flat);
    } else if (list->next && !SourceFramesArePages(coder)) {
        // Layers, icon sizes and pyramid levels: keep the one picture that
        // stands for the file (the largest icon, else the first frame).
        Image* keep = list;
        if (coder == "ICO" || coder == "CUR")
            for (Image* frame = list; frame; frame = frame->next)
                if (frame->columns * frame->rows > keep->columns * keep->rows)
                    keep = frame;
        if (Image* single = CloneImage(keep, 0, 0, MagickTrue, exception.info))
            m_picture.image.reset(single);
    } else if (list->next) {
        if (Image* whole = CoalesceImages(list, exception.info))
            m_picture.image.reset(whole);
    }
    ImagePtr upright = MapFrames(
        m_picture.image.get(),
        [&](Image* frame) -> Image* {
            Image* made = frame->orientation > TopLeftOrientation
                              ? AutoOrientImage(frame, frame->orientation, exception.info)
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
        },
        reason);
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

bool CImgConvert::SetOutputFormat(const char* name) {
    const std::string upper = name ? name : "";
    const FormatInfo* format = FindFormat(upper);
    if (!format || format->write == WritePath::None)
        return Fail(m_source, "cannot be converted to \"" + upper + "\": it is not an output format");
    if (format->write == WritePath::Missing)
        return Fail(m_source, std::string("cannot be converted: ") + format->missing);
    m_output = format;
    return true;
}

bool CImgConvert::SetOutputQuality(int quality, const char* name, int) {
    if (name && *name) {
        const FormatInfo* format = FindFormat(name);
        if (!format || format->write == WritePath::None || format->write == WritePath::Missing)
            return Fail(m_source, std::string("cannot be converted to \"") + name + "\": it is not an output format");
    }
    m_quality = std::clamp(quality, 1, 100);
    return true;
}

bool CImgConvert::SetImageDpi(double dpi, int units) {
    if (!std::isfinite(dpi) || dpi <= 0 || dpi > 65535)
        return Fail(m_source, "cannot be given a resolution of " + std::to_string(dpi) + " dpi");
    m_dpi = units == 2 ? dpi * 2.54 : dpi;
    return true;
}

bool CImgConvert::NeedImage(std::string& reason) {
    if (m_picture.image)
        return true;
    if (m_picture.heif) {
        if (!DecodeHeif(m_picture, false, m_relay, reason))
            return false;
    } else if (m_picture.planes) {
        m_picture.image = PlanesToImage(*m_picture.planes, reason);
        m_picture.planes.reset();
    } else {
        reason = "has not been read";
        return false;
    }
    if (!m_picture.image)
        return false;
    AttachProfile(m_picture.image.get(), "exif", m_picture.exif);
    AttachProfile(m_picture.image.get(), "icc", m_picture.icc);
    return true;
}

bool CImgConvert::ResizeImage(unsigned width, unsigned height) {
    if (m_picture.Empty())
        return Fail(m_source, "cannot be resized: no picture was read");
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0)
        return Fail(m_source, "cannot be resized to " + size + " pixels: the size is zero");
    if (width > kMaxSide || height > kMaxSide || (unsigned long long)width * height > kMaxPixels)
        return Fail(m_source, "cannot be resized to " + size +
                                  " pixels: the result would be too large (at most 400 megapixels and " +
                                  std::to_string(kMaxSide) + " pixels a side)");
    if (m_picture.width == width && m_picture.height == height)
        return true;
    std::string reason;
    if (!NeedImage(reason))
        return Fail(m_source, reason);
    Exception exception;
    ImagePtr resized = MapFrames(
        m_picture.image.get(),
        [&](Image* frame) {
            SetImageProgressMonitor(frame, &ProgressRelay::MagickHook, &m_relay);
            return ::ResizeImage(frame, width, height, frame->filter, 1.0, exception.info);
        },
        reason);
    if (m_relay.Cancelled())
        return Fail(m_source, "was cancelled while it was resized");
    if (!resized || exception.Failed())
        return Fail(m_source, "cannot be resized to " + size + " pixels: " + ExceptionText(exception.info));
    m_picture.image = std::move(resized);
    m_picture.width = width;
    m_picture.height = height;
    m_info.width = width;
    m_info.height = height;
    return true;
}

void CImgConvert::ApplyDpi(Image* image) const {
    if (m_dpi <= 0)
        return;
    for (Image* frame = image; frame; frame = frame->next) {
        frame->x_resolution = frame->y_resolution = m_dpi;
        frame->units = PixelsPerInchResolution;
    }
}

bool CImgConvert::Encode(std::vector<unsigned char>& out, std::string& reason) {
    const std::string coder = m_output->coder ? m_output->coder : "";
    if (!NeedImage(reason))
        return false;
    Image* image = m_picture.image.get();
    ApplyDpi(image);
    Exception exception;
    ImagePtr working;
    switch (m_output->write) {
    case WritePath::Pdf:
        return WritePdf(image, m_dpi, m_relay, out, reason);
    case WritePath::Svg:
        return WriteSvg(image, m_relay, out, reason);
    case WritePath::Mat:
        return WriteMat(image, m_relay, out, reason);
    case WritePath::Ico:
        // An icon holds at most 256 x 256 pixels: larger pictures are fitted.
        if (image->columns > kIcoMaxSide || image->rows > kIcoMaxSide) {
            const double scale = std::min(double(kIcoMaxSide) / image->columns, double(kIcoMaxSide) / image->rows);
            const size_t w = std::max<size_t>(1, size_t(image->columns * scale + 0.5));
            const size_t h = std::max<size_t>(1, size_t(image->rows * scale + 0.5));
            working.reset(::ResizeImage(image, std::min<size_t>(w, kIcoMaxSide), std::min<size_t>(h, kIcoMaxSide),
                                        image->filter, 1.0, exception.info));
            if (!working) {
                reason = "cannot be fitted into an icon: " + ExceptionText(exception.info);
                return false;
            }
            image = working.get();
        }
        break;
    case WritePath::Magick:
        if (coder == "MPC")
            return WriteMpcPair(image, m_relay, out, m_mpcCache, reason);
        if (DropsAlpha(coder) && image->matte) {
            image->background_color.red = image->background_color.green = image->background_color.blue = QuantumRange;
            image->background_color.opacity = OpaqueOpacity;
            working.reset(MergeImageLayers(image, FlattenLayer, exception.info));
            if (!working) {
                reason = "cannot be flattened: " + ExceptionText(exception.info);
                return false;
            }
            image = working.get();
        }
        break;
    default:
        reason = std::string("cannot be written: ") + (m_output->missing ? m_output->missing : "unknown format");
        return false;
    }
    const bool allFrames = image->next && HoldsFrames(coder);
    return MagickWrite(image, coder, QualityIsLossy(coder) ? m_quality : 0, allFrames, m_relay, out, reason);
}

bool CImgConvert::WriteImage(const char* path) {
    const std::string target = path ? path : "";
    if (target.empty())
        return Fail(m_source, "cannot be written: no output file was given");
    if (!IsValidUtf8(target))
        return Fail(target, "has a name that is not valid UTF-8 and cannot be written safely");
    if (m_picture.Empty())
        return Fail(m_source, "cannot be written: no picture was read");
    if (!m_output)
        return Fail(m_source, "cannot be written: no output format was chosen");
    if (m_relay.Cancelled())
        return Fail(m_source, "was cancelled before it was written");
    std::vector<unsigned char> out;
    std::string reason;
    m_mpcCache.clear();
    // The main road: HEIF straight into JPEG through YCbCr planes, streamed
    // into the file.
    const bool jpeg = std::string(m_output->name) == "JPG" || std::string(m_output->name) == "JPEG";
    if (jpeg && m_picture.heif && !DecodeHeif(m_picture, true, m_relay, reason))
        return Fail(m_source, reason);
    if (jpeg && m_picture.planes) {
        if (!WriteJpegPlanes(*m_picture.planes, m_quality, m_dpi, m_picture.exif, m_picture.icc, m_relay, target,
                             reason))
            return Fail(reason.find("cancelled") != std::string::npos ? m_source : target, reason);
        return true;
    }
    if (!Encode(out, reason))
        return Fail(m_source, reason);
    if (out.empty())
        return Fail(m_source, std::string("cannot be written as ") + m_output->name + ": the encoder produced nothing");
    if (!m_mpcCache.empty() && !WriteMpcCache(target, m_mpcCache, m_relay, reason))
        return Fail(target, reason);
    if (!WriteWholeFile(target, out.data(), out.size(), m_relay, reason)) {
        if (!m_mpcCache.empty())
            RemoveMpcCache(target);
        return Fail(target, reason);
    }
    return true;
}

} // namespace imaging
