/*
 * Finds the version record in an ELF file by walking its note sections. The first note whose
 * owner, type and descriptor size match has its 16 bytes copied, in host order, into four 32-bit
 * numbers. Kernel versions come instead from uname's release string, whose first four digit runs
 * become the record.
 */
#include "sys/file_version.h"

#include <fcntl.h>
#include <gelf.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text/convert.h"
#include "win/errors.h"
#include "win/file.h"

namespace {

// n_namesz is compared with sizeof, so the owner's terminating NUL must be part of the note name.
constexpr char kNoteOwner[] = "BVHEIC";
constexpr GElf_Word kNoteType = 1;
constexpr std::size_t kNoteBytes = 16;

// Reads the first version note of an opened ELF file.
bool FindVersionNote(Elf* elf, VersionRecord& out)
{
    Elf_Scn* section = nullptr;
    while ((section = elf_nextscn(elf, section)) != nullptr) {
        GElf_Shdr header;
        if (gelf_getshdr(section, &header) == nullptr || header.sh_type != SHT_NOTE)
            continue;
        Elf_Data* data = elf_getdata(section, nullptr);
        if (data == nullptr)
            continue;
        GElf_Nhdr note;
        std::size_t offset = 0, nameAt = 0, descAt = 0;
        // gelf_getnote returns the offset of the next note, and 0 at the end of the data or on a
        // malformed note.
        while ((offset = gelf_getnote(data, offset, &note, &nameAt, &descAt)) > 0) {
            const auto* bytes = static_cast<const char*>(data->d_buf);
            if (note.n_type != kNoteType || note.n_namesz != sizeof kNoteOwner || note.n_descsz != kNoteBytes ||
                std::memcmp(bytes + nameAt, kNoteOwner, sizeof kNoteOwner) != 0)
                continue;
            std::uint32_t numbers[4];
            // memcpy copies the descriptor without relying on its alignment in the section data.
            std::memcpy(numbers, bytes + descAt, kNoteBytes);
            out = {numbers[0], numbers[1], numbers[2], numbers[3]};
            return true;
        }
    }
    return false;
}

} // namespace

bool ReadFileVersionRecord(const std::wstring& path, VersionRecord& out)
{
    // Only a regular file is read, never through a link, and a named pipe
    // put at the name never holds the caller up.
    const int fd = win::OpenRegularFile(UnicodeToUtf8(path), false);
    if (fd < 0) {
        // These two errno values are reported as "no record" instead of as an open error.
        if (errno == EINVAL || errno == ELOOP)
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        else
            win::SetLastErrorFromErrno();
        return false;
    }
    // libelf requires elf_version before elf_begin.
    elf_version(EV_CURRENT);
    bool found = false;
    if (Elf* elf = elf_begin(fd, ELF_C_READ, nullptr)) {
        VersionRecord record;
        // elf_kind rules out archives and other non-ELF input before the sections are walked.
        found = elf_kind(elf) == ELF_K_ELF && FindVersionNote(elf, record);
        if (found)
            out = record;
        elf_end(elf);
    }
    ::close(fd);
    if (!found)
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return found;
}

// Non-digits between runs are skipped. For example "5.15.0-91-generic" gives 5, 15, 0, 91, and
// "6.1" gives 6, 1, 0, 0.
bool ParseKernelRelease(const std::string& release, VersionRecord& out)
{
    if (release.empty() || release[0] < '0' || release[0] > '9')
        return false;
    std::uint32_t numbers[4] = {};
    std::size_t i = 0;
    for (int n = 0; n < 4 && i < release.size(); ++n) {
        while (i < release.size() && (release[i] < '0' || release[i] > '9'))
            ++i;
        if (i == release.size())
            break;
        std::uint64_t value = 0;
        while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
            // Each number stops growing at UINT32_MAX instead of wrapping.
            value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(release[i] - '0'), UINT32_MAX);
            ++i;
        }
        numbers[n] = static_cast<std::uint32_t>(value);
    }
    out = {numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

bool ReadKernelVersion(VersionRecord& out)
{
    utsname name{};
    return ::uname(&name) == 0 && ParseKernelRelease(name.release, out);
}
