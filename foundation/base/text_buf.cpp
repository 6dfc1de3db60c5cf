/*
 * Manages one heap array whose recorded capacity may shrink below its real storage, so a shorter
 * text reuses that storage. setText is the usual path: it asks fit for length + 1 characters,
 * copies at most capacity - 1 of them and terminates the text.
 */
#include "base/text_buf.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>

CTextBuf::CTextBuf() { init(); }

wchar_t* CTextBuf::init() { return renew(kInitialCapacity); }

void CTextBuf::release()
{
    m_text.reset();
    m_capacity = 0;
    m_storage = 0;
}

// The old array is freed before the new one is made, and the trailing () zero-fills the new one.
void CTextBuf::allocate(std::uint32_t n)
{
    m_text.reset();
    m_storage = 0;
    m_text.reset(new wchar_t[n]());
    m_storage = n;
    m_capacity = n;
}

// Starting from capacity 260, fit(4) lowers the capacity to 4 while the storage stays 260. A later
// fit(11) is not below 4, so it allocates exactly 11 and drops the 260.
std::uint32_t CTextBuf::fit(std::uint32_t n)
{
    const std::uint32_t former = m_capacity;
    n = std::max<std::uint32_t>(n, 1);
    // n < capacity is "n <= capacity - 1" without the wrap-around at 0.
    if (m_text && n < m_capacity)
        m_capacity = n;
    else
        allocate(n);
    return former;
}

wchar_t* CTextBuf::growClear(std::uint32_t n)
{
    // Widening to 64 bits keeps n = UINT32_MAX from wrapping n + 1 to 0.
    if (!m_text || std::uint64_t{n} + 1 > m_capacity) {
        std::uint64_t grown = std::max<std::uint32_t>(m_capacity, 1);
        // From capacity 4 and n 9 the loop goes 4, 8, 16, so the capacity becomes 16; with 260
        // characters of storage already there, nothing is allocated.
        while (grown <= n)
            grown *= 2;
        if (grown > std::numeric_limits<std::uint32_t>::max())
            throw std::bad_alloc();
        if (grown > m_storage) {
            auto storage = std::make_unique<wchar_t[]>(grown);
            if (m_text)
                std::wmemcpy(storage.get(), m_text.get(), m_storage);
            m_text = std::move(storage);
            m_storage = static_cast<std::uint32_t>(grown);
        }
        m_capacity = static_cast<std::uint32_t>(grown);
    }
    std::wmemset(m_text.get(), L'\0', m_capacity);
    return m_text.get();
}

wchar_t* CTextBuf::renew(std::uint32_t n)
{
    allocate(std::max<std::uint32_t>(n, 1));
    return m_text.get();
}

const wchar_t* CTextBuf::clear()
{
    if (m_text)
        m_text[0] = L'\0';
    return text();
}

void CTextBuf::setText(const wchar_t* text)
{
    const std::size_t length = text ? std::wcslen(text) : 0;
    // The clamp keeps length + 1 within 32 bits; a text that long is then cut to capacity - 1
    // characters.
    const std::uint32_t n = length >= std::numeric_limits<std::uint32_t>::max()
                                ? std::numeric_limits<std::uint32_t>::max()
                                : static_cast<std::uint32_t>(length + 1);
    fit(n);
    const std::size_t copied = std::min<std::size_t>(length, m_capacity - 1);
    if (copied)
        std::wmemcpy(m_text.get(), text, copied);
    m_text[copied] = L'\0';
}

void CTextBuf::setDecodeTableErr(int byteValue) { setText(FormatDecodeTableErr(byteValue, kDecodeTableSize)); }

void CTextBuf::setFileUpdateErr(const std::wstring& path) { setText(FormatFileUpdateErr(path)); }

std::wstring FormatDecodeTableErr(int byteValue, int tableSize)
{
    return FormatWString(L"Err:DecodeTable 索引越界,%d,%d", byteValue, tableSize);
}

std::wstring FormatFileUpdateErr(const std::wstring& path) { return FormatWString(L"Err:FileUpdate,%s", path.c_str()); }
