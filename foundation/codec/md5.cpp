/*
 * Wraps nettle's MD5 behind RFC 1321-style functions and builds the hexadecimal helpers on them.
 * Bytes go through MD5Digest, files through MDFile, and MDPrint turns the 16 digest bytes into 32
 * digits. FileDigest opens and checks a file, then leaves closing it to MDFile; both file helpers
 * share it.
 */
#include "codec/md5.h"

#include <sys/stat.h>

#include <cstring>
#include <optional>

#include "text/convert.h"

namespace {

// Bytes read per fread while digesting a file.
constexpr std::size_t kChunk = 1024;

// The digest of the file's bytes; nothing when it cannot be opened.
std::optional<std::wstring> FileDigest(const std::wstring& path)
{
    const std::string narrow = UnicodeToUtf8(path);
    std::FILE* stream = narrow.empty() ? nullptr : std::fopen(narrow.c_str(), "rb");
    if (!stream)
        return std::nullopt;
    struct stat info {};
    if (::fstat(::fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) { // a folder opens here but has no bytes
        std::fclose(stream);
        return std::nullopt;
    }
    unsigned char digest[16];
    // MDFile closes the stream, so no fclose follows on this path.
    MDFile(digest, stream);
    char text[33];
    MDPrint(digest, text, 1);
    return AnsiToUnicode(text);
}

} // namespace

void MD5Init(MD5_CTX* context) { md5_init(&context->state); }

void MD5Update(MD5_CTX* context, const unsigned char* input, std::uint32_t length)
{
    if (length > 0)
        md5_update(&context->state, length, input);
}

void MD5Final(unsigned char digest[16], MD5_CTX* context)
{
    md5_digest(&context->state, MD5_DIGEST_SIZE, digest);
    // The whole context is zeroed after the digest is written, so it must be initialised again
    // before any reuse.
    std::memset(context, 0, sizeof *context);
}

void MD5Transform(std::uint32_t state[4], const unsigned char block[64]) { nettle_md5_compress(state, block); }

void MD5Digest(const unsigned char* input, std::uint32_t length, unsigned char digest[16])
{
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, input, length);
    MD5Final(digest, &context);
}

void MDFile(unsigned char digest[16], std::FILE* stream)
{
    MD5_CTX context;
    MD5Init(&context);
    unsigned char chunk[kChunk];
    std::size_t read;
    // Reads until fread returns 0, which happens at end of file and on a read error alike, so a
    // failing read gives the digest of the bytes read so far.
    while ((read = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        MD5Update(&context, chunk, static_cast<std::uint32_t>(read));
    MD5Final(digest, &context);
    std::fclose(stream);
}

void MDPrint(const unsigned char digest[16], char* buffer, int lower)
{
    const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        // High nibble first: byte 0xA5 gives a then 5, or A then 5 in upper case.
        buffer[2 * i] = digits[digest[i] >> 4];
        buffer[2 * i + 1] = digits[digest[i] & 15];
    }
    buffer[32] = '\0';
}

std::string Md5Hex(const void* input, std::uint32_t length, std::uint32_t lower)
{
    unsigned char digest[16];
    MD5Digest(static_cast<const unsigned char*>(input), length, digest);
    char text[33];
    MDPrint(digest, text, lower ? 1 : 0);
    return text;
}

std::string Md5HexA(const char* text, std::uint32_t lower)
{
    // A null text is digested as the empty text.
    const char* bytes = text ? text : "";
    return Md5Hex(bytes, static_cast<std::uint32_t>(std::strlen(bytes)), lower);
}

std::wstring Md5HexW(const wchar_t* text, std::uint32_t lower)
{
    // The digest covers the bytes that UnicodeToAnsi produces, not the UTF-8 form of the text.
    const std::string oem = UnicodeToAnsi(std::wstring(text ? text : L""));
    return AnsiToUnicode(Md5HexA(oem.c_str(), lower));
}

std::wstring Md5FileHex(const std::wstring& path) { return FileDigest(path).value_or(std::wstring(32, L'0')); }

bool IsSameFileMd5(const std::wstring& first, const std::wstring& second)
{
    // Two files that cannot be read are not known to be the same.
    const auto a = FileDigest(first);
    const auto b = FileDigest(second);
    return a && b && *a == *b;
}

void MDString(const char* text)
{
    unsigned char digest[16];
    // The digest is computed and dropped; nothing is printed or compared.
    MD5Digest(reinterpret_cast<const unsigned char*>(text), static_cast<std::uint32_t>(std::strlen(text)), digest);
}

void MDTestSuite()
{
    for (const char* text : {"", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz",
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                             "1234567890123456789012345678901234567890\t\t "
                             "1234567890123456789012345678901234567890"})
        MDString(text);
}
