#include "tiff_exif.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "byte_order.h"

namespace imaging {
namespace {

constexpr std::uint16_t kTagExifIfd = 0x8769;
constexpr std::uint16_t kTagGpsIfd = 0x8825;
constexpr std::uint16_t kTagInteropIfd = 0xA005;
constexpr std::uint16_t kTypeLong = 4;
// The camera tags of the first directory a TIFF file takes from the block
// when it has none of its own: description, make, model, software, date,
// artist, copyright. The rest there (sizes, resolution, orientation) are
// the file's own.
constexpr std::uint16_t kCameraTags[] = {0x010E, 0x010F, 0x0110, 0x0131, 0x0132, 0x013B, 0x8298};

struct ExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// One directory entry: either the file's own 12 bytes, kept as they are
// (their values stay where they are in the file), or a new one whose value
// is written with it.
struct Entry {
    std::uint16_t tag = 0;
    std::vector<unsigned char> raw; // the file's own entry
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::vector<unsigned char> value; // in the file's byte order
};

class TiffBytes {
public:
    TiffBytes(std::vector<unsigned char>& bytes, bool little) : m_bytes(bytes), m_little(little) {}

    std::uint16_t Get16(std::size_t at) const { return imaging::Get16(m_bytes.data() + at, m_little); }
    std::uint32_t Get32(std::size_t at) const { return imaging::Get32(m_bytes.data() + at, m_little); }
    void Put16(std::vector<unsigned char>& out, std::uint16_t v) const
    {
        const unsigned char lo = v & 0xFF, hi = v >> 8;
        out.push_back(m_little ? lo : hi);
        out.push_back(m_little ? hi : lo);
    }
    void Put32(std::vector<unsigned char>& out, std::uint32_t v) const
    {
        Put16(out, m_little ? std::uint16_t(v & 0xFFFF) : std::uint16_t(v >> 16));
        Put16(out, m_little ? std::uint16_t(v >> 16) : std::uint16_t(v & 0xFFFF));
    }
    void Set32(std::size_t at, std::uint32_t v)
    {
        std::vector<unsigned char> four;
        Put32(four, v);
        std::copy(four.begin(), four.end(), m_bytes.begin() + long(at));
    }

    // Writes a directory of `entries` (sorted here) at the end of the file,
    // with the values that do not fit in an entry after it; its offset.
    std::uint32_t AppendIfd(std::vector<Entry> entries, std::uint32_t next)
    {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        if (m_bytes.size() % 2 != 0)
            m_bytes.push_back(0);
        const std::uint32_t at = static_cast<std::uint32_t>(m_bytes.size());
        std::uint32_t valueAt = at + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
        std::vector<unsigned char> ifd;
        std::vector<unsigned char> values;
        Put16(ifd, static_cast<std::uint16_t>(entries.size()));
        for (const Entry& e : entries) {
            if (!e.raw.empty()) {
                ifd.insert(ifd.end(), e.raw.begin(), e.raw.end());
                continue;
            }
            Put16(ifd, e.tag);
            Put16(ifd, e.type);
            Put32(ifd, e.count);
            if (e.value.size() <= 4) {
                std::vector<unsigned char> inline4 = e.value;
                inline4.resize(4, 0);
                ifd.insert(ifd.end(), inline4.begin(), inline4.end());
            } else {
                Put32(ifd, valueAt + static_cast<std::uint32_t>(values.size()));
                values.insert(values.end(), e.value.begin(), e.value.end());
                if (values.size() % 2 != 0)
                    values.push_back(0);
            }
        }
        Put32(ifd, next);
        m_bytes.insert(m_bytes.end(), ifd.begin(), ifd.end());
        m_bytes.insert(m_bytes.end(), values.begin(), values.end());
        return at;
    }

    Entry Pointer(std::uint16_t tag, std::uint32_t offset) const
    {
        Entry e{tag, {}, kTypeLong, 1, {}};
        Put32(e.value, offset);
        return e;
    }

private:
    std::vector<unsigned char>& m_bytes;
    bool m_little;
};

bool IsPointerTag(std::uint16_t tag) { return tag == kTagExifIfd || tag == kTagGpsIfd || tag == kTagInteropIfd; }

// The entries of one directory of the block (already in the file's byte order).
std::vector<Entry> EntriesOf(const ExifContent* content)
{
    std::vector<Entry> entries;
    for (unsigned i = 0; content != nullptr && i < content->count; ++i) {
        const ExifEntry* e = content->entries[i];
        const unsigned size = exif_format_get_size(e->format);
        if (e->data == nullptr || size == 0 || IsPointerTag(e->tag) || e->size != size * e->components)
            continue;
        entries.push_back(Entry{static_cast<std::uint16_t>(e->tag),
                                {},
                                static_cast<std::uint16_t>(e->format),
                                static_cast<std::uint32_t>(e->components),
                                std::vector<unsigned char>(e->data, e->data + e->size)});
    }
    return entries;
}

} // namespace

void AddExifToTiff(std::vector<unsigned char>& tiff, const std::string& exif)
{
    if (exif.empty() || tiff.size() < 8 || tiff.size() > std::numeric_limits<std::uint32_t>::max() / 2)
        return;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return;
    TiffBytes file(tiff, little);
    if (file.Get16(2) != 42) // BigTIFF and other files are left alone
        return;
    const std::uint32_t first = file.Get32(4);
    if (first < 8 || std::uint64_t(first) + 2 > tiff.size())
        return;
    const std::uint16_t count = file.Get16(first);
    if (std::uint64_t(first) + 2 + 12ull * count + 4 > tiff.size())
        return;

    // MagickCore keeps the block with its "Exif\0\0" mark, HEIF files without.
    static const std::string kMark("Exif\0\0", 6);
    const std::string block = exif.compare(0, kMark.size(), kMark) == 0 ? exif : kMark + exif;
    std::unique_ptr<ExifData, ExifDataDeleter> data(exif_data_new());
    if (!data)
        return;
    // Taken as the camera wrote it: nothing added, dropped or "fixed".
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(
        data.get(), reinterpret_cast<const unsigned char*>(block.data()),
        static_cast<unsigned>(std::min<std::size_t>(block.size(), std::numeric_limits<unsigned>::max())));
    exif_data_set_byte_order(data.get(), little ? EXIF_BYTE_ORDER_INTEL : EXIF_BYTE_ORDER_MOTOROLA);

    std::vector<Entry> ifd0;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t at = first + 2 + 12u * i;
        ifd0.push_back(Entry{file.Get16(at),
                             std::vector<unsigned char>(tiff.begin() + long(at), tiff.begin() + long(at) + 12),
                             0,
                             0,
                             {}});
    }
    const std::uint32_t next = file.Get32(first + 2 + 12u * count);
    const auto has = [&](std::uint16_t tag) {
        return std::any_of(ifd0.begin(), ifd0.end(), [&](const Entry& e) { return e.tag == tag; });
    };
    if (has(kTagExifIfd) || has(kTagGpsIfd))
        return; // the file already carries its own

    std::vector<Entry> camera;
    for (Entry& e : EntriesOf(data->ifd[EXIF_IFD_0]))
        if (std::find(std::begin(kCameraTags), std::end(kCameraTags), e.tag) != std::end(kCameraTags) && !has(e.tag))
            camera.push_back(std::move(e));
    std::vector<Entry> exifTags = EntriesOf(data->ifd[EXIF_IFD_EXIF]);
    const std::vector<Entry> gps = EntriesOf(data->ifd[EXIF_IFD_GPS]);
    const std::vector<Entry> interop = EntriesOf(data->ifd[EXIF_IFD_INTEROPERABILITY]);
    if (camera.empty() && exifTags.empty() && gps.empty())
        return;

    // The new directories go after everything else; the first directory is
    // written again with the new tags, and the header points to it. The old
    // one stays behind, unused.
    if (!interop.empty() && !exifTags.empty())
        exifTags.push_back(file.Pointer(kTagInteropIfd, file.AppendIfd(interop, 0)));
    if (!exifTags.empty())
        ifd0.push_back(file.Pointer(kTagExifIfd, file.AppendIfd(std::move(exifTags), 0)));
    if (!gps.empty())
        ifd0.push_back(file.Pointer(kTagGpsIfd, file.AppendIfd(gps, 0)));
    for (Entry& e : camera)
        ifd0.push_back(std::move(e));
    file.Set32(4, file.AppendIfd(std::move(ifd0), next));
}

} // namespace imaging
