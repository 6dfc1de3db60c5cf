#pragma once
// A growable wide-text buffer that always holds a zero-terminated text. Its
// recorded capacity counts the terminating zero; the storage behind it may be
// larger than recorded, never smaller.

#include <cstdint>
#include <memory>
#include <string>

#include "text/format.h"

class CTextBuf {
public:
    static constexpr std::uint32_t kInitialCapacity = 260;

    CTextBuf();
    CTextBuf(const CTextBuf&) = delete;
    CTextBuf& operator=(const CTextBuf&) = delete;

    // Back to a fresh buffer: 260 characters, empty text.
    wchar_t* init();
    // Frees the storage; the text reads as empty until the next store.
    void release();

    const wchar_t* text() const { return m_text ? m_text.get() : L""; }
    std::uint32_t capacity() const { return m_capacity; }
    std::uint32_t maxLen() const { return m_capacity - 1; }
    // Storage size in bytes of the recorded capacity.
    std::uint64_t byteSize() const { return std::uint64_t{m_capacity} * sizeof(wchar_t); }

    // Prepares for a text of n - 1 characters and returns the former
    // capacity: a smaller n only lowers the recorded capacity, a larger one
    // allocates exactly n characters. n is at least 1 (room for the zero).
    std::uint32_t fit(std::uint32_t n);
    // Doubles the capacity until it exceeds n, keeping the contents, then
    // fills the whole buffer with zeros.
    wchar_t* growClear(std::uint32_t n);
    // New zero-filled storage of exactly n characters (at least 1).
    wchar_t* renew(std::uint32_t n);

    // Empties the text; storage and capacity stay.
    const wchar_t* clear();

    void setText(const wchar_t* text);
    void setText(const std::wstring& text) { setText(text.c_str()); }

    // printf-style formatting as FormatWString does it; a format that fails
    // leaves an empty text, never the previous one.
    template <typename... Args>
    void format(const wchar_t* format, Args... args)
    {
        setText(FormatWString(format, args...));
    }

    void setDecodeTableErr(int byteValue);
    void setFileUpdateErr(const std::wstring& path);

private:
    void allocate(std::uint32_t n);

    std::unique_ptr<wchar_t[]> m_text;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_storage = 0; // characters really allocated
};

// Size of the Base64 decoding table named in the decode-table message.
inline constexpr int kDecodeTableSize = 123;

// "Err:DecodeTable 索引越界,<byte>,<tableSize>"; empty when formatting fails.
std::wstring FormatDecodeTableErr(int byteValue, int tableSize);
// "Err:FileUpdate,<path>"; empty when formatting fails.
std::wstring FormatFileUpdateErr(const std::wstring& path);
