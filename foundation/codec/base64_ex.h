#pragma once
// Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for byte buffers,
// wide texts carried as UTF-8, and files.

#include <cstdint>
#include <string>

#include "base/text_buf.h"

class CBase64Ex {
public:
    CBase64Ex() = default;
    virtual ~CBase64Ex() = default;
    CBase64Ex(const CBase64Ex&) = delete;
    CBase64Ex& operator=(const CBase64Ex&) = delete;

    static std::string Encode(const void* bytes, std::uint32_t length);
    static std::wstring EncodeW(const void* bytes, std::uint32_t length);
    static std::wstring EncodeTextW(const std::wstring& text);
    // The file's bytes as Base64; empty with an error text when the file
    // cannot be opened, measured or read.
    std::wstring EncodeFile(const std::wstring& path);

    // Lenient decoding: CR and LF between groups are skipped, characters
    // below '{' outside the alphabet count as 0, a last group cut short
    // gives the bytes its characters hold. Any character from '{' (code
    // 123) on ends decoding with an empty result and an error text.
    std::string Decode(const char* text, std::uint32_t length);
    std::wstring DecodeW(const char* text, std::uint32_t length);
    std::wstring DecodeTextW(const std::wstring& text);
    // Writes the decoded bytes to the file, replacing it. A text that
    // decodes to nothing gives false and touches no file.
    bool DecodeToFile(const std::wstring& text, const std::wstring& path);

    const wchar_t* getErr() const { return m_err.text(); }

private:
    CTextBuf m_err;
};
