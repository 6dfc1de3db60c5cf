/*
 * Describes every file format the converter names in one constant table and answers questions
 * about it: which row a name, a file extension or a MagickCore coder stands for, which formats can
 * be read, whether a detected coder fits the one an extension promised, and which coders the table
 * and its inner list name. Rows are searched in table order, so the first match wins. A
 * compile-time check keeps rows that share a coder in agreement on family, photo and frames,
 * because facts about content are looked up by coder. DetectIcon separately recognises icon and
 * cursor headers by their bytes.
 */
#include "formats.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "byte_order.h"
#include "magick_coders.h"

namespace imaging {
namespace {

// Messages for rows whose read or write path is Missing; FLIF lacks both, BPG only a decoder.
constexpr const char* kNoFlif = "FLIF has no decoder or encoder on this system";
constexpr const char* kNoBpg = "BPG has no decoder on this system";

using R = ReadPath;
using W = WritePath;
using F = Frames;
using Q = Quality;
using A = Alpha;

// Unset fields keep FormatInfo's defaults. Order matters to lookups that take the first match:
// coder JPEG finds the JPG row before JPEG and JFIF, and coder TIFF finds TIF before TIFF.
constexpr FormatInfo kFormats[] = {
    {.name = "JPG",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "JPEG",
     .family = "JPEG",
     .photo = true,
     .quality = Q::Lossy,
     .takesPlanes = true},
    {.name = "JPEG",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "JPEG",
     .family = "JPEG",
     .photo = true,
     .quality = Q::Lossy,
     .takesPlanes = true},
    {.name = "PNG",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "PNG",
     .family = "PNG",
     .photo = true,
     .alpha = A::Full},
    {.name = "BMP",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "BMP",
     .family = "BMP",
     .photo = true,
     .alpha = A::Full},
    {.name = "TIF",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "TIFF",
     .family = "TIFF",
     .photo = true,
     .frames = F::All,
     .alpha = A::Full},
    {.name = "WEBP",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "WEBP",
     .photo = true,
     .quality = Q::Lossy,
     .alpha = A::Full},
    {.name = "AAI", .read = R::Magick, .write = W::Magick, .coder = "AAI", .alpha = A::Full},
    {.name = "ART", .read = R::Magick, .write = W::Magick, .coder = "ART", .readsPastEnd = true},
    {.name = "ARW", .read = R::Raw},
    {.name = "AVS"},
    {.name = "AVIF", .read = R::Heif, .photo = true},
    {.name = "BPG", .read = R::Missing, .missing = kNoBpg},
    {.name = "BRF", .write = W::Magick, .coder = "BRF"},
    {.name = "CALS"},
    {.name = "CIN", .write = W::Magick, .coder = "CIN"},
    {.name = "CRW", .read = R::Raw},
    {.name = "CR2", .read = R::Raw},
    {.name = "CR3", .read = R::Raw},
    {.name = "CUR", .read = R::Magick, .coder = "CUR", .family = "ICO", .frames = F::Largest},
    {.name = "DCX", .read = R::Magick, .write = W::Magick, .coder = "DCX", .frames = F::All},
    {.name = "DDS", .read = R::Magick, .write = W::Magick, .coder = "DDS", .alpha = A::Full},
    {.name = "DIB", .read = R::Magick, .coder = "DIB", .family = "BMP"},
    {.name = "DNG", .read = R::Raw},
    {.name = "DPX", .read = R::Magick, .coder = "DPX"},
    {.name = "EXR", .read = R::Magick, .write = W::Magick, .coder = "EXR", .alpha = A::Full},
    {.name = "EMF", .read = R::Emf},
    {.name = "FAX", .read = R::Magick, .coder = "FAX"},
    {.name = "FITS", .read = R::Magick, .write = W::Magick, .coder = "FITS"},
    {.name = "FLIF", .read = R::Missing, .write = W::Missing, .missing = kNoFlif},
    {.name = "GIF",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "GIF",
     .photo = true,
     .frames = F::All,
     .alpha = A::Binary},
    {.name = "HDR", .read = R::Magick, .write = W::Magick, .coder = "HDR"},
    {.name = "HIF", .read = R::Heif, .photo = true},
    {.name = "HRZ", .read = R::Magick, .coder = "HRZ"},
    {.name = "HEIC", .read = R::Heif, .photo = true},
    {.name = "ICO",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "ICO",
     .family = "ICO",
     .frames = F::Largest,
     .maxSide = 256,
     .alpha = A::Full},
    {
        .name = "JFIF",
        .read = R::Magick,
        .coder = "JPEG",
        .family = "JPEG",
        .photo = true,
        .quality = Q::Lossy,
    },
    {.name = "JNG", .read = R::Magick, .write = W::Magick, .coder = "JNG", .quality = Q::Lossy, .alpha = A::Full},
    {.name = "JP2", .write = W::Magick, .coder = "JP2", .family = "JP2", .quality = Q::Lossy, .alpha = A::Full},
    {.name = "J2C",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "J2C",
     .family = "JP2",
     .quality = Q::Lossy,
     .alpha = A::Full},
    {.name = "J2K",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "J2K",
     .family = "JP2",
     .quality = Q::Lossy,
     .alpha = A::Full},
    {.name = "LIVP", .read = R::Livp},
    {.name = "MAT", .write = W::Mat},
    {.name = "MIFF", .read = R::Magick, .write = W::Magick, .coder = "MIFF", .frames = F::All, .alpha = A::Full},
    {.name = "MNG", .read = R::Magick, .write = W::Magick, .coder = "MNG", .frames = F::All, .alpha = A::Full},
    {.name = "MPC", .read = R::Mpc, .write = W::Mpc, .coder = "MPC", .alpha = A::Full},
    {.name = "MRW", .read = R::Raw},
    {.name = "MTV", .read = R::Magick, .write = W::Magick, .coder = "MTV"},
    {.name = "NEF", .read = R::Raw},
    {.name = "ORF", .read = R::Raw},
    {.name = "OTB", .read = R::Magick, .write = W::Magick, .coder = "OTB"},
    {.name = "PAM", .read = R::Magick, .write = W::Magick, .coder = "PAM", .family = "PNM", .alpha = A::Full},
    {.name = "PBM", .write = W::Magick, .coder = "PBM", .family = "PNM"},
    {.name = "PCD", .read = R::Magick, .coder = "PCD", .family = "PCD"},
    // The same Photo CD file: MagickCore's PCDS coder would take its YCC
    // values for sRGB.
    {.name = "PCDS", .read = R::Magick, .coder = "PCD", .family = "PCD"},
    {.name = "PCX", .read = R::Magick, .write = W::Magick, .coder = "PCX"},
    {.name = "PDF", .write = W::Pdf, .frames = F::All, .alpha = A::Full},
    {.name = "XPM", .read = R::Magick, .write = W::Magick, .coder = "XPM", .alpha = A::Binary},
    {.name = "PEF", .read = R::Raw},
    {.name = "PES", .read = R::Magick, .coder = "PES"},
    {.name = "PFA", .read = R::Magick, .coder = "PFA", .family = "TYPE1"},
    {.name = "PFB", .read = R::Magick, .coder = "PFB", .family = "TYPE1"},
    {.name = "PGM", .read = R::Magick, .write = W::Magick, .coder = "PGM", .family = "PNM"},
    {.name = "PICT", .read = R::Magick, .write = W::Magick, .coder = "PICT"},
    {.name = "PIX", .read = R::Pix},
    {.name = "PNG8", .read = R::Magick, .write = W::Magick, .coder = "PNG8", .family = "PNG", .alpha = A::Binary},
    {.name = "PNG24", .read = R::Magick, .write = W::Magick, .coder = "PNG24", .family = "PNG"},
    {.name = "PNG32", .read = R::Magick, .write = W::Magick, .coder = "PNG32", .family = "PNG", .alpha = A::Full},
    {.name = "PNG48", .read = R::Magick, .write = W::Magick, .coder = "PNG48", .family = "PNG"},
    {.name = "PNG64", .read = R::Magick, .write = W::Magick, .coder = "PNG64", .family = "PNG", .alpha = A::Full},
    {.name = "PNM", .read = R::Magick, .write = W::Magick, .coder = "PNM", .family = "PNM"},
    {.name = "PPM", .read = R::Magick, .write = W::Magick, .coder = "PPM", .family = "PNM"},
    {.name = "PSB", .read = R::Magick, .write = W::Magick, .coder = "PSB", .family = "PSD", .alpha = A::Full},
    {.name = "PSD", .read = R::Magick, .write = W::Magick, .coder = "PSD", .family = "PSD", .alpha = A::Full},
    {.name = "PTIF", .read = R::Magick, .write = W::Magick, .coder = "PTIF", .family = "TIFF", .alpha = A::Full},
    {.name = "PWP", .read = R::Magick, .coder = "PWP"},
    {.name = "RLA", .read = R::Magick, .coder = "RLA"},
    {.name = "SCT", .read = R::Magick, .coder = "SCT"},
    {.name = "SGI", .read = R::Magick, .write = W::Magick, .coder = "SGI", .alpha = A::Full},
    {.name = "SUN", .read = R::Magick, .write = W::Magick, .coder = "SUN", .alpha = A::Full},
    {.name = "SVG", .read = R::Svg, .write = W::Svg, .alpha = A::Full},
    {.name = "TGA",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "TGA",
     .rowOrderAsOrientation = true,
     .alpha = A::Full},
    {.name = "TIFF",
     .read = R::Magick,
     .write = W::Magick,
     .coder = "TIFF",
     .family = "TIFF",
     .photo = true,
     .frames = F::All,
     .alpha = A::Full},
    {.name = "TIM", .read = R::Magick, .coder = "TIM"},
    {.name = "VICAR", .read = R::Magick, .write = W::Magick, .coder = "VICAR"},
    {.name = "VIFF", .read = R::Magick, .write = W::Magick, .coder = "VIFF", .alpha = A::Full},
    {.name = "WBMP", .read = R::Magick, .write = W::Magick, .coder = "WBMP"},
    {.name = "WMF", .read = R::Magick, .coder = "WMF"},
    {.name = "WPG", .read = R::Magick, .coder = "WPG"},
    {.name = "XBM", .read = R::Magick, .write = W::Magick, .coder = "XBM"},
    {.name = "XCF", .read = R::Magick, .coder = "XCF", .frames = F::Flatten},
    // Names MagickCore's content detection gives to content of our formats.
    {.name = "TIFF64", .family = "TIFF"},
    {.name = "JPC", .family = "JP2"},
};

// A constexpr string equality for the static_assert below; two null pointers are equal, while a
// null and a string are not.
constexpr bool SameText(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    // Stops at the first differing byte or at the end of a; for "ab" against "abc" it stops with a
    // at its terminator and b at 'c', so the result is false.
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// Facts about content are looked up by coder: the rows sharing one agree.
constexpr bool CoderFactsAgree()
{
    // Compares every pair, each row with itself included; a row without a coder is never the first
    // of a pair, and a null b.coder never matches.
    for (const FormatInfo& a : kFormats)
        for (const FormatInfo& b : kFormats)
            if (a.coder && SameText(a.coder, b.coder) &&
                (!SameText(a.family, b.family) || a.photo != b.photo || a.frames != b.frames))
                return false;
    return true;
}
// A new row that repeats a coder with another family, photo flag or frames rule stops the build
// here.
static_assert(CoderFactsAgree());

// Coders reached only from inside others: PWP holds SFW pictures, an icon
// PNG frames, MPC its pixel cache, and so on. MagickCore's own drawing
// languages (SVG, MVG) are not among them: SVG goes to librsvg.
constexpr const char* kInnerCoders[] = {"SFW",  "GROUP4", "TIFF64", "BMP2", "BMP3", "PNG00", "GIF87",
                                        "RAS",  "PBM",    "PGM",    "PPM",  "PFM",  "JPG",   "CACHE",
                                        "ICON", "PTIF",   "MPC",    "JPE",  "EPDF", "MAP",   "PNG"};

// Pairs of families saved under each other's extension. Only raster formats
// that cannot name another file belong here.
constexpr const char* kSiblings[][2] = {{"ICO", "PNG"}};

} // namespace

const FormatInfo* FindFormat(const std::string& upperName)
{
    // Exact, case-sensitive match on the name, so callers pass it already upper-cased; the first
    // row wins.
    for (const FormatInfo& info : kFormats)
        if (upperName == info.name)
            return &info;
    return nullptr;
}

std::vector<const FormatInfo*> InputFormats()
{
    std::vector<const FormatInfo*> inputs;
    // Only rows whose read path is None are left out, so BPG and FLIF, marked Missing, are listed.
    for (const FormatInfo& info : kFormats)
        if (info.read != ReadPath::None)
            inputs.push_back(&info);
    return inputs;
}

const FormatInfo* FindFormatByPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // Without a dot in the last path component there is no extension: "dir.d/file" gives null,
    // while "dir/photo.jpg" gives "jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    std::string ext = path.substr(dot + 1);
    // The cast to unsigned char keeps toupper defined for bytes above 127; "Photo.Jpg" is looked
    // up as "JPG".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    const FormatInfo* info = FindFormat(ext);
    // A known format that cannot be read counts as unknown here.
    return info && info->read != ReadPath::None ? info : nullptr;
}

const FormatInfo* FindFormatByCoder(const std::string& coder)
{
    // A coder match takes the first row, so "JPEG" gives the JPG row; names that no row has as a
    // coder, such as TIFF64, JPC or AVIF, fall back to a name lookup.
    for (const FormatInfo& info : kFormats)
        if (info.coder && coder == info.coder)
            return &info;
    return FindFormat(coder);
}

bool InPhotoGroup(const std::string& coder)
{
    const FormatInfo* info = FindFormatByCoder(coder);
    // Unknown coders are not in the photo group.
    return info && info->photo;
}

bool SameFamily(const std::string& detected, const std::string& expected)
{
    // Any two photo formats count as one family here, so a PNG detected where JPEG was expected
    // passes.
    if (detected == expected || (InPhotoGroup(detected) && InPhotoGroup(expected)))
        return true;
    auto family = [](const std::string& coder) -> std::string {
        const FormatInfo* info = FindFormatByCoder(coder);
        // Without a row or a family, the coder text itself stands as the family, so two unknown
        // coders match only when equal, which the first test already caught. Example: detected JPC
        // and expected J2K both map to JP2.
        return info && info->family ? info->family : coder;
    };
    return family(detected) == family(expected);
}

bool SiblingFamilies(const std::string& detected, const std::string& expected)
{
    auto family = [](const std::string& coder) -> std::string {
        const FormatInfo* info = FindFormatByCoder(coder);
        // Unlike SameFamily, an unknown coder or a row without a family gives an empty family,
        // which no pair holds, so it never matches.
        return info && info->family ? info->family : "";
    };
    const std::string a = family(detected), b = family(expected);
    // Order within a pair does not matter; CUR, whose family is ICO, and PNG8, whose family is
    // PNG, pair too.
    for (const auto& pair : kSiblings)
        if ((a == pair[0] && b == pair[1]) || (a == pair[1] && b == pair[0]))
            return true;
    return false;
}

std::string DetectIcon(const unsigned char* data, size_t size)
{
    // Header: reserved 0, type 1 (icon) or 2 (cursor), image count; then
    // 16-byte entries whose fourth byte is reserved (0) and whose data lies
    // after the directory.
    if (size < 22 || data[0] || data[1] || (data[2] != 1 && data[2] != 2) || data[3])
        return "";
    const unsigned count = Le16(data + 4);
    // A directory with no entries is not taken for an icon.
    if (count == 0)
        return "";
    // End of the directory: 6 header bytes plus 16 per entry; one entry gives 22, the minimum size
    // checked above, and 65535 entries give 1048566.
    const size_t directory = 6 + 16 * size_t(count);
    const unsigned char* entry = data + 6;
    auto le32 = [&](size_t at) { return Le32(entry + at); };
    // Only the first entry is checked: its byte length at offset 8 and its data offset at 12.
    const uint32_t length = le32(8), offset = le32(12);
    // The first image's data must begin at or after the directory's end; with one entry an offset
    // of 22 passes and 21 fails.
    if (entry[3] != 0 || length == 0 || offset < directory)
        return "";
    // Type byte 1 is an icon and 2 a cursor; any other value already returned empty above.
    return data[2] == 1 ? "ICO" : "CUR";
}

std::string AllowedCoderPattern()
{
    std::string list;
    auto add = [&](const char* coder) {
        // Skips null coders and ones already listed, searching with commas at both ends so that
        // "PNG" is not found inside "PNG8".
        if (!coder || (!list.empty() && ("," + list + ",").find(std::string(",") + coder + ",") != std::string::npos))
            return;
        if (!list.empty())
            list += ",";
        list += coder;
    };
    // Table coders come first in table order, then the inner coders; JPEG is added once though
    // three rows name it, and TIFF64, which no row has as a coder, comes from the inner list.
    for (const FormatInfo& info : kFormats)
        add(info.coder);
    for (const char* coder : kInnerCoders)
        add(coder);
    // The result begins "JPEG,PNG,BMP,TIFF,WEBP,AAI,ART", from the table's first rows.
    return list;
}

} // namespace imaging
