/*
 * Converts bytes to Base64 and back. The wide-text and file variants go through UTF-8 and then
 * call Encode or Decode on the bytes. Encoding is static and keeps no state, while decoding and
 * the file operations report failure through m_err, whose text getErr returns.
 */
#include "codec/base64_ex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <limits>

#include "text/convert.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Values of the characters 0 to 122 ('z'); characters outside the alphabet
// count as 0.
constexpr std::array<std::uint8_t, kDecodeTableSize> MakeDecodeTable()
{
    // The table starts zero-filled, so '=' and every other character outside the alphabet decode
    // as 0, the same value as 'A'.
    std::array<std::uint8_t, kDecodeTableSize> table{};
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr auto kDecodeTable = MakeDecodeTable();

} // namespace

std::string CBase64Ex::Encode(const void* bytes, std::uint32_t length)
{
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::string out;
    if (!in || length == 0)
        return out;
    // Four characters per started group of three bytes: 1 byte reserves 4, and 4 bytes reserve 8.
    out.reserve((std::size_t{length} + 2) / 3 * 4);
    std::uint32_t i = 0;
    // Each full group of three bytes gives four 6-bit indexes. The one or two bytes left over are
    // handled below, with their missing bits as 0 and '=' as padding.
    for (; i + 3 <= length; i += 3) {
        out += kAlphabet[in[i] >> 2];
        out += kAlphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)];
        out += kAlphabet[((in[i + 1] & 15) << 2) | (in[i + 2] >> 6)];
        out += kAlphabet[in[i + 2] & 63];
    }
    if (length - i == 1) {
        out += kAlphabet[in[i] >> 2];
        out += kAlphabet[(in[i] & 3) << 4];
        out += "==";
    } else if (length - i == 2) {
        // For "Ma" (0x4D 0x61): 0x4D>>2 is 19, 'T'; (1<<4)|6 is 22, 'W'; 1<<2 is 4, 'E'; a final
        // '=' then gives TWE=.
        out += kAlphabet[in[i] >> 2];
        out += kAlphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)];
        out += kAlphabet[(in[i + 1] & 15) << 2];
        out += '=';
    }
    return out;
}

std::wstring CBase64Ex::EncodeW(const void* bytes, std::uint32_t length)
{
    return Utf8ToUnicode(Encode(bytes, length));
}

std::wstring CBase64Ex::EncodeTextW(const std::wstring& text)
{
    const std::string utf8 = UnicodeToUtf8(text);
    return EncodeW(utf8.data(), static_cast<std::uint32_t>(utf8.size()));
}

std::wstring CBase64Ex::EncodeFile(const std::wstring& path)
{
    const std::string narrow = UnicodeToUtf8(path);
    struct stat info {};
    std::ifstream in;
    // The stat check means only regular files are opened, so a folder or device path fails with
    // FileGetSize.
    if (!narrow.empty() && ::stat(narrow.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        in.open(narrow, std::ios::binary);
    // Lengths are 32-bit here: a file that does not fit is refused as unmeasurable.
    if (!in.is_open() || !in || info.st_size >= std::numeric_limits<std::uint32_t>::max()) {
        m_err.format(L"Err:FileGetSize,%s", path.c_str());
        return {};
    }
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is checked again after reading, because the file may have grown since stat. End of
    // file sets failbit, so only bad() counts as a read failure.
    if (in.bad() || content.size() >= std::numeric_limits<std::uint32_t>::max()) {
        m_err.format(L"Err:FileRead,%s", path.c_str());
        return {};
    }
    return EncodeW(content.data(), static_cast<std::uint32_t>(content.size()));
}

std::string CBase64Ex::Decode(const char* text, std::uint32_t length)
{
    std::string out;
    if (!text || length == 0)
        return out;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    std::uint32_t at = 0;
    while (at < length) {
        // CR and LF are skipped only where a group would begin; inside a group they decode as
        // value 0.
        if (in[at] == '\r' || in[at] == '\n') {
            ++at;
            continue;
        }
        // A group is four characters; one cut short by the end of the text
        // ends where the text ends, as if padded.
        const std::uint32_t present = std::min<std::uint32_t>(4, length - at);
        const unsigned char* group = in + at;
        for (std::uint32_t k = 0; k < present; ++k) {
            if (group[k] >= kDecodeTableSize) {
                m_err.setDecodeTableErr(group[k]);
                return {};
            }
        }
        at += present;
        // A single leftover character carries only 6 bits, less than a byte, so it gives nothing.
        if (present < 2)
            break;
        std::uint32_t sum =
            (std::uint32_t{kDecodeTable[group[0]]} << 18) | (std::uint32_t{kDecodeTable[group[1]]} << 12);
        // For TWE=: (19<<18)|(22<<12) shifted right by 16 is 77, 'M'. Adding 4<<6 and shifting
        // right by 8 gives 19809, whose low byte is 97, 'a'. The '=' then ends the group.
        out += static_cast<char>((sum >> 16) & 0xFF);
        if (present < 3 || group[2] == '=')
            continue;
        sum |= std::uint32_t{kDecodeTable[group[2]]} << 6;
        out += static_cast<char>((sum >> 8) & 0xFF);
        if (present < 4 || group[3] == '=')
            continue;
        sum |= kDecodeTable[group[3]];
        out += static_cast<char>(sum & 0xFF);
    }
    return out;
}

std::wstring CBase64Ex::DecodeW(const char* text, std::uint32_t length) { return Utf8ToUnicode(Decode(text, length)); }

std::wstring CBase64Ex::DecodeTextW(const std::wstring& text)
{
    const std::string utf8 = UnicodeToUtf8(text);
    return DecodeW(utf8.data(), static_cast<std::uint32_t>(utf8.size()));
}

bool CBase64Ex::DecodeToFile(const std::wstring& text, const std::wstring& path)
{
    // The file gets the decoded bytes as they are, so binary content survives.
    const std::string utf8 = UnicodeToUtf8(text);
    const std::string content = Decode(utf8.data(), static_cast<std::uint32_t>(utf8.size()));
    // Only a Decode failure leaves an error text here; an empty input gives false with none.
    if (content.empty())
        return false;
    const std::string narrow = UnicodeToUtf8(path);
    // Mode 0666 is narrowed by the process umask, and O_TRUNC drops whatever the file held before.
    const int fd = narrow.empty() ? -1 : ::open(narrow.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_err.setFileUpdateErr(path);
        return false;
    }
    std::size_t done = 0;
    // write may take fewer bytes than asked, so it is repeated from where the last call stopped.
    while (done < content.size()) {
        const ssize_t written = ::write(fd, content.data() + done, content.size() - done);
        if (written <= 0) {
            ::close(fd);
            m_err.setFileUpdateErr(path);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    // close can report a write error that the writes did not, so its result is checked as well.
    if (::close(fd) != 0) {
        m_err.setFileUpdateErr(path);
        return false;
    }
    return true;
}
