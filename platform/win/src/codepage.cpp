/*
 * Implements the Windows code page calls. The process's ANSI and OEM pages live in two atomics,
 * both starting as UTF-8, and SetCodePages replaces them only after checking that each page
 * converts both ways. MultiByteToWideChar and WideCharToMultiByte resolve the page and convert the
 * whole input one character at a time with a Decoder or Encoder. They then hand the result to
 * Deliver, which applies the size-query and too-small rules of the Windows calls.
 */
#include "win/codepage.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <string>

#include "code_converter.h"

namespace {

std::atomic<UINT> g_ansiPage{CP_UTF8};
std::atomic<UINT> g_oemPage{CP_UTF8};

bool IsConvertible(UINT page) { return win::detail::Decoder(page).IsOpen() && win::detail::Encoder(page).IsOpen(); }

// Copies a converted text out as the conversion calls do: with no room given
// only its length is returned; too little room fails.
template <typename Text>
int Deliver(const Text& text, typename Text::value_type* dst, int dstLen)
{
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return 0;
    int size = static_cast<int>(text.size());
    // Example: five converted units with dstLen 0 return 5; dstLen 3 returns 0; dstLen 8 copies
    // them and returns 5.
    if (dstLen == 0)
        return size;
    if (size > dstLen)
        return 0;
    std::memcpy(dst, text.data(), text.size() * sizeof(typename Text::value_type));
    return size;
}

// The input length of a conversion call: -1 means up to and including the NUL.
template <typename Char>
std::size_t InputLength(const Char* text, int len)
{
    if (len != -1)
        return static_cast<std::size_t>(len);
    // The +1 counts the NUL, so the terminator is converted too and appears in both the output and
    // the returned count.
    return std::char_traits<Char>::length(text) + 1;
}

} // namespace

UINT GetACP() { return g_ansiPage.load(); }

UINT GetOEMCP() { return g_oemPage.load(); }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR mb, int mbLen, LPWSTR wide, int wideLen)
{
    if (flags != 0 || mb == nullptr || mbLen == 0 || mbLen < -1 || wideLen < 0 || (wideLen > 0 && wide == nullptr))
        return 0;
    win::detail::Decoder decoder(win::detail::ResolveCodePage(codePage));
    if (!decoder.IsOpen())
        return 0;
    std::size_t length = InputLength(mb, mbLen);
    std::wstring out;
    out.reserve(length);
    for (std::size_t i = 0; i < length;)
        i += decoder.Next(mb + i, length - i, out);
    return Deliver(out, wide, wideLen);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLen, LPSTR mb, int mbLen, LPCSTR defaultChar,
                        BOOL* usedDefault)
{
    if (flags != 0 || wide == nullptr || wideLen == 0 || wideLen < -1 || mbLen < 0 || (mbLen > 0 && mb == nullptr))
        return 0;
    UINT page = win::detail::ResolveCodePage(codePage);
    // UTF-8 takes no default character, so any request for one fails the call.
    if (page == CP_UTF8 && (defaultChar != nullptr || usedDefault != nullptr))
        return 0;
    win::detail::Encoder encoder(page);
    if (!encoder.IsOpen())
        return 0;

    std::string fallback;
    if (defaultChar != nullptr)
        fallback = defaultChar;
    else if (!encoder.Put(page == CP_UTF8 ? L'\uFFFD' : L'?', fallback))
        fallback = "?";

    std::size_t length = InputLength(wide, wideLen);
    std::string out;
    out.reserve(length);
    bool replaced = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (!encoder.Put(wide[i], out)) {
            out += fallback;
            replaced = true;
        }
    }
    encoder.Finish(out);
    if (usedDefault != nullptr)
        *usedDefault = replaced ? TRUE : FALSE;
    return Deliver(out, mb, mbLen);
}

namespace win {

bool SetCodePages(UINT acp, UINT oem)
{
    // Both pages are checked before either is stored, so a rejected pair changes neither.
    if (!IsConvertible(acp) || !IsConvertible(oem))
        return false;
    g_ansiPage.store(acp);
    g_oemPage.store(oem);
    return true;
}

} // namespace win
