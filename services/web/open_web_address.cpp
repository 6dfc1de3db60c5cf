/*
 * Accepts only an http or https address whose host follows the scheme directly, checking the
 * scheme without regard to case, and only then hands it to the desktop's opener. OpenWebAddress
 * runs the check itself, so no caller can skip it.
 */
#include "web/open_web_address.h"

#include <algorithm>
#include <cwctype>

#include "soui/desktop_services.h"

namespace {

bool StartsWithNoCase(const std::wstring& text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

} // namespace

bool IsWebAddress(const std::wstring& address)
{
    std::size_t hostStart = 0;
    if (StartsWithNoCase(address, L"http://"))
        hostStart = 7;
    else if (StartsWithNoCase(address, L"https://"))
        hostStart = 8;
    else
        return false;
    if (hostStart >= address.size() || address[hostStart] == L'/')
        return false;
    // A blank, a control character, DEL or a C1 character (0x80–0x9f) anywhere in the text rejects
    // the whole address, so no text with spaces or line breaks reaches the opener.
    return std::none_of(address.begin(), address.end(),
                        [](wchar_t c) { return c <= L' ' || c == 0x7f || (c >= 0x80 && c < 0xa0); });
}

bool OpenWebAddress(const std::wstring& address)
{
    if (!IsWebAddress(address))
        return false;
    return SOUI::DesktopServices().OpenInDesktop(address);
}
