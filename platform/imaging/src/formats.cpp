#include "formats.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "magick_coders.h"

namespace imaging {
namespace {

constexpr const char* kNoFlif = "FLIF has no decoder or encoder on this system";
constexpr const char* kNoBpg = "BPG has no decoder on this system";

using R = ReadPath;
using W = WritePath;

constexpr FormatInfo kFormats[] = {
    {"JPG", R::Magick, W::Magick, "JPEG", nullptr},     {"JPEG", R::Magick, W::Magick, "JPEG", nullptr},
    {"PNG", R::Magick, W::Magick, "PNG", nullptr},      {"BMP", R::Magick, W::Magick, "BMP", nullptr},
    {"TIF", R::Magick, W::Magick, "TIFF", nullptr},     {"WEBP", R::Magick, W::Magick, "WEBP", nullptr},
    {"AAI", R::Magick, W::Magick, "AAI", nullptr},      {"ART", R::Magick, W::Magick, "ART", nullptr},
    {"ARW", R::Raw, W::None, nullptr, nullptr},         {"AVS", R::None, W::None, nullptr, nullptr},
    {"AVIF", R::Heif, W::None, nullptr, nullptr},       {"BPG", R::Missing, W::None, nullptr, kNoBpg},
    {"BRF", R::None, W::Magick, "BRF", nullptr},        {"CALS", R::None, W::None, nullptr, nullptr},
    {"CIN", R::None, W::Magick, "CIN", nullptr},        {"CRW", R::Raw, W::None, nullptr, nullptr},
    {"CR2", R::Raw, W::None, nullptr, nullptr},         {"CR3", R::Raw, W::None, nullptr, nullptr},
    {"CUR", R::Magick, W::None, "CUR", nullptr},        {"DCX", R::Magick, W::Magick, "DCX", nullptr},
    {"DDS", R::Magick, W::Magick, "DDS", nullptr},      {"DIB", R::Magick, W::None, "DIB", nullptr},
    {"DNG", R::Raw, W::None, nullptr, nullptr},         {"DPX", R::Magick, W::None, "DPX", nullptr},
    {"EXR", R::Magick, W::Magick, "EXR", nullptr},      {"EMF", R::Emf, W::None, nullptr, nullptr},
    {"FAX", R::Magick, W::None, "FAX", nullptr},        {"FITS", R::Magick, W::Magick, "FITS", nullptr},
    {"FLIF", R::Missing, W::Missing, nullptr, kNoFlif}, {"GIF", R::Magick, W::Magick, "GIF", nullptr},
    {"HDR", R::Magick, W::Magick, "HDR", nullptr},      {"HIF", R::Heif, W::None, nullptr, nullptr},
    {"HRZ", R::Magick, W::None, "HRZ", nullptr},        {"HEIC", R::Heif, W::None, nullptr, nullptr},
    {"ICO", R::Magick, W::Ico, "ICO", nullptr},         {"JFIF", R::Magick, W::None, "JPEG", nullptr},
    {"JNG", R::Magick, W::Magick, "JNG", nullptr},      {"JP2", R::None, W::Magick, "JP2", nullptr},
    {"J2C", R::Magick, W::Magick, "J2C", nullptr},      {"J2K", R::Magick, W::Magick, "J2K", nullptr},
    {"LIVP", R::Livp, W::None, nullptr, nullptr},       {"MAT", R::None, W::Mat, nullptr, nullptr},
    {"MIFF", R::Magick, W::Magick, "MIFF", nullptr},    {"MNG", R::Magick, W::Magick, "MNG", nullptr},
    {"MPC", R::Magick, W::Magick, "MPC", nullptr},      {"MRW", R::Raw, W::None, nullptr, nullptr},
    {"MTV", R::Magick, W::Magick, "MTV", nullptr},      {"NEF", R::Raw, W::None, nullptr, nullptr},
    {"ORF", R::Raw, W::None, nullptr, nullptr},         {"OTB", R::Magick, W::Magick, "OTB", nullptr},
    {"PAM", R::Magick, W::Magick, "PAM", nullptr},      {"PBM", R::None, W::Magick, "PBM", nullptr},
    {"PCD", R::Magick, W::None, "PCD", nullptr},        {"PCDS", R::Magick, W::None, "PCDS", nullptr},
    {"PCX", R::Magick, W::Magick, "PCX", nullptr},      {"PDF", R::None, W::Pdf, nullptr, nullptr},
    {"XPM", R::Magick, W::Magick, "XPM", nullptr},      {"PEF", R::Raw, W::None, nullptr, nullptr},
    {"PES", R::Magick, W::None, "PES", nullptr},        {"PFA", R::Magick, W::None, "PFA", nullptr},
    {"PFB", R::Magick, W::None, "PFB", nullptr},        {"PGM", R::Magick, W::Magick, "PGM", nullptr},
    {"PICT", R::Magick, W::Magick, "PICT", nullptr},    {"PIX", R::Pix, W::None, nullptr, nullptr},
    {"PNG8", R::Magick, W::Magick, "PNG8", nullptr},    {"PNG24", R::Magick, W::Magick, "PNG24", nullptr},
    {"PNG32", R::Magick, W::Magick, "PNG32", nullptr},  {"PNG48", R::Magick, W::Magick, "PNG48", nullptr},
    {"PNG64", R::Magick, W::Magick, "PNG64", nullptr},  {"PNM", R::Magick, W::Magick, "PNM", nullptr},
    {"PPM", R::Magick, W::Magick, "PPM", nullptr},      {"PSB", R::Magick, W::Magick, "PSB", nullptr},
    {"PSD", R::Magick, W::Magick, "PSD", nullptr},      {"PTIF", R::Magick, W::Magick, "PTIF", nullptr},
    {"PWP", R::Magick, W::None, "PWP", nullptr},        {"RLA", R::Magick, W::None, "RLA", nullptr},
    {"SCT", R::Magick, W::None, "SCT", nullptr},        {"SGI", R::Magick, W::Magick, "SGI", nullptr},
    {"SUN", R::Magick, W::Magick, "SUN", nullptr},      {"SVG", R::Magick, W::Svg, "MSVG", nullptr},
    {"TGA", R::Magick, W::Magick, "TGA", nullptr},      {"TIFF", R::Magick, W::Magick, "TIFF", nullptr},
    {"TIM", R::Magick, W::None, "TIM", nullptr},        {"VICAR", R::Magick, W::Magick, "VICAR", nullptr},
    {"VIFF", R::Magick, W::Magick, "VIFF", nullptr},    {"WBMP", R::Magick, W::Magick, "WBMP", nullptr},
    {"WMF", R::Magick, W::None, "WMF", nullptr},        {"WPG", R::Magick, W::None, "WPG", nullptr},
    {"XBM", R::Magick, W::Magick, "XBM", nullptr},      {"XCF", R::Magick, W::None, "XCF", nullptr},
};

// Coders reached only from inside others: the SVG renderer draws through
// MVG and reads embedded "data:" pictures through INLINE (external files
// stay out of reach: the path policy allows only our temporary files),
// PWP holds SFW pictures, MPC its pixel cache, and so on.
constexpr const char* kInnerCoders[] = {"MVG", "INLINE", "SFW", "GROUP4", "TIFF64", "BMP2", "BMP3", "PNG00",
                                        "GIF87", "RAS", "PBM", "PGM", "PPM", "PFM", "JPG", "CACHE",
                                        "ICON", "PTIF", "MPC", "JPE", "EPDF", "MAP", "PNG"};

// Raster formats a phone, a camera or a web page commonly saves under one
// another's extension; a file of one of them is read whatever it is named.
constexpr const char* kPhotoGroup[] = {"JPEG", "PNG", "GIF", "BMP", "TIFF", "WEBP", "HEIC", "AVIF"};

bool InList(const std::string& name, const auto& list) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* item) { return name == item; });
}

} // namespace

const FormatInfo* FindFormat(const std::string& upperName) {
    for (const FormatInfo& info : kFormats)
        if (upperName == info.name)
            return &info;
    return nullptr;
}

const FormatInfo* FindFormatByPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    const FormatInfo* info = FindFormat(ext);
    return info && info->read != ReadPath::None ? info : nullptr;
}

bool HoldsFrames(const std::string& coder) {
    return coder == "GIF" || coder == "MNG" || coder == "TIFF" || coder == "MIFF" || coder == "DCX";
}

bool SourceFramesArePages(const std::string& coder) { return HoldsFrames(coder); }

bool SameFamily(const std::string& detected, const std::string& expected) {
    if (detected == expected)
        return true;
    if (InList(detected, kPhotoGroup) && InList(expected, kPhotoGroup))
        return true;
    auto family = [](const std::string& coder) -> std::string {
        if (coder.rfind("PNG", 0) == 0)
            return "PNG";
        if (coder == "PBM" || coder == "PGM" || coder == "PPM" || coder == "PNM" || coder == "PAM")
            return "PNM";
        if (coder == "TIFF" || coder == "TIF" || coder == "PTIF" || coder == "TIFF64")
            return "TIFF";
        if (coder == "ICO" || coder == "CUR" || coder == "ICON")
            return "ICO";
        if (coder == "BMP" || coder == "DIB")
            return "BMP";
        if (coder == "J2C" || coder == "J2K" || coder == "JP2" || coder == "JPC")
            return "JP2";
        if (coder == "PSD" || coder == "PSB")
            return "PSD";
        if (coder == "PCD" || coder == "PCDS")
            return "PCD";
        if (coder == "PFA" || coder == "PFB")
            return "TYPE1";
        if (coder == "SVG" || coder == "MSVG")
            return "SVG";
        if (coder == "JPEG" || coder == "JFIF" || coder == "JPG")
            return "JPEG";
        return coder;
    };
    return family(detected) == family(expected);
}

std::string AllowedCoderPattern() {
    std::string list;
    auto add = [&](const char* coder) {
        if (!coder || (!list.empty() && ("," + list + ",").find(std::string(",") + coder + ",") != std::string::npos))
            return;
        if (!list.empty())
            list += ",";
        list += coder;
    };
    for (const FormatInfo& info : kFormats)
        add(info.coder);
    for (const char* coder : kInnerCoders)
        add(coder);
    return list;
}

} // namespace imaging
