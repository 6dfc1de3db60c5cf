#pragma once
// The MD5 message digest (RFC 1321) with helpers that give the digest of
// bytes, texts and files as 32 hexadecimal digits. MD5 is no proof that two
// files are the same against someone who crafts them.

#include <nettle/md5.h>

#include <cstdint>
#include <cstdio>
#include <string>

// The running state of one digest.
struct MD5_CTX {
    md5_ctx state;
};

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, const unsigned char* input, std::uint32_t length);
// Writes the digest and wipes the context.
void MD5Final(unsigned char digest[16], MD5_CTX* context);
// The block transform of four state words over one 64-byte block.
void MD5Transform(std::uint32_t state[4], const unsigned char block[64]);

void MD5Digest(const unsigned char* input, std::uint32_t length, unsigned char digest[16]);
// The digest of what is left in the stream, which is closed afterwards.
void MDFile(unsigned char digest[16], std::FILE* stream);
// Writes the 32 digits and a NUL into `buffer` (at least 33 bytes).
void MDPrint(const unsigned char digest[16], char* buffer, int lower);

std::string Md5Hex(const void* input, std::uint32_t length, std::uint32_t lower);
std::string Md5HexA(const char* text, std::uint32_t lower);
// The digest of the text's bytes in the OEM code page.
std::wstring Md5HexW(const wchar_t* text, std::uint32_t lower);
// Lower case; 32 zeros when the file cannot be opened.
std::wstring Md5FileHex(const std::wstring& path);
// True when both files can be read and have the same digest.
bool IsSameFileMd5(const std::wstring& first, const std::wstring& second);

// The reference code's self-test: digests its texts and keeps nothing.
void MDString(const char* text);
void MDTestSuite();
