/*
 * Finds the still picture in a LIVP archive held in memory. libzip opens the caller's buffer
 * read-only, and the code considers each entry whose name ends in a still-picture extension and
 * whose claimed size is between 1 byte and kMaxStill. Such an entry is read in chunks, and the
 * first one that yields exactly its claimed size is returned in `still`.
 */
#include "livp_reader.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <zip.h>

namespace imaging {
namespace {

// Larger entries are not a photo (and could be a decompression bomb).
constexpr zip_uint64_t kMaxStill = 512ull << 20;

bool IsStillName(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Names are lower-cased first, so "IMG_1.HEIC" matches. Folder entries and anything under
    // "__macosx/" are never taken.
    if (name.rfind("__macosx/", 0) == 0 || name.empty() || name.back() == '/')
        return false;
    for (const char* ext : {".heic", ".heif", ".jpg", ".jpeg"}) {
        const std::string e(ext);
        // The name must be longer than the extension, so a bare ".jpg" is refused.
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    return false;
}

} // namespace

Error ExtractLivpStill(const unsigned char* data, size_t size, std::vector<unsigned char>& still)
{
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 the source never frees `data`, which must outlive the archive held below.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        // No archive took the source over, so it is freed here.
        if (source)
            zip_source_free(source);
        const std::string reason = std::string("is not a LIVP archive: ") + zip_error_strerror(&error);
        zip_error_fini(&error);
        return Error(ErrorCode::Unreadable, reason);
    }
    zip_error_fini(&error);
    std::unique_ptr<zip_t, decltype(&zip_discard)> holder(archive, zip_discard);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !st.name ||
            !IsStillName(st.name))
            continue;
        if (st.size == 0 || st.size > kMaxStill)
            continue;
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file)
            continue;
        // The size is what the archive claims: the buffer grows only with
        // the bytes that really come out.
        still.clear();
        zip_int64_t got = 0;
        constexpr size_t kChunk = 1 << 20;
        while (still.size() < st.size) {
            const size_t at = still.size();
            // Each step asks for at most 1 MiB. For example, a 2.5 MiB entry is read as 1, 1 and
            // 0.5 MiB.
            still.resize(at + std::min<zip_uint64_t>(kChunk, st.size - at));
            got = zip_fread(file, still.data() + at, still.size() - at);
            if (got <= 0)
                break;
            still.resize(at + size_t(got));
        }
        zip_fclose(file);
        // A short read leaves a smaller buffer, and the loop moves on to the next candidate entry.
        if (still.size() == st.size)
            return {};
    }
    return Error(ErrorCode::Unreadable, "holds no readable still picture");
}

} // namespace imaging
