/*
 * Reads and writes typed settings in one INI section through the profile API, with every value
 * stored as text. Each Get method reads through GetString and converts the text; each Set method
 * formats the value and writes it through SetString. SetFile must run first and the subclass must
 * set m_section, because every call passes both to the profile functions.
 */
#include "ini/file_ini.h"

#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <climits>
#include <cwchar>

#include "text/convert.h"
#include "text/format.h"
#include "text/trim_split.h"
#include "win/profile.h"

namespace {

// Profile reads start with this buffer and grow it until the value fits.
constexpr DWORD kReadBuffer = 260;

std::int64_t LeadingInteger(const std::wstring& text)
{
    // Clamped to the 64-bit range; 0 when no digits lead.
    return std::wcstoll(text.c_str(), nullptr, 10);
}

std::int32_t Clamp32(std::int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Decimal reading that never takes ',' for the decimal point.
double LeadingDouble(const std::wstring& text)
{
    // The C locale is made once, on first use, and reused by every later call, so the process
    // locale never changes the decimal point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return wcstod_l(text.c_str(), nullptr, cLocale);
}

} // namespace

void CFileIni::SetFile(const wchar_t* path)
{
    m_file = path ? path : L"";
    const std::string narrow = UnicodeToUtf8(m_file);
    if (narrow.empty() || ::access(narrow.c_str(), F_OK) == 0)
        return;
    // O_EXCL makes the open fail instead of truncating a file that appeared after the access
    // check.
    const int fd = ::open(narrow.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    const bool written = ::write(fd, "\xFF\xFE", 2) == 2;
    ::close(fd);
    // Removing a file whose mark could not be written avoids leaving an empty file without it.
    if (!written)
        ::unlink(narrow.c_str());
}

std::wstring CFileIni::GetString(const std::wstring& key, const std::wstring& defaultValue) const
{
    // A long output folder must come back whole, so read until the value fits.
    std::wstring buffer(kReadBuffer, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        // Passing L"" as the profile default makes a missing key and an empty value both come back
        // as count 0, so either gives defaultValue.
        const DWORD count =
            GetPrivateProfileStringW(m_section.c_str(), key.c_str(), L"", buffer.data(), size, m_file.c_str());
        // A full buffer returns size - 1 characters, so count + 1 < size means the value fitted.
        // Example: a 300-character value in 260 slots gives 259, the buffer grows to 520, and the
        // second read gives 300. The size cap stops the doubling before it would leave the DWORD
        // range.
        if (count + 1 < size || size >= UINT32_MAX / 2) {
            buffer.resize(count);
            break;
        }
        buffer.assign(std::size_t{size} * 2, L'\0');
    }
    return buffer.empty() ? defaultValue : buffer;
}

std::int32_t CFileIni::GetInt(const std::wstring& key, std::int32_t defaultValue) const
{
    const std::wstring text = GetString(key, L"");
    return text.empty() ? defaultValue : Clamp32(LeadingInteger(text));
}

std::int64_t CFileIni::GetInt64(const std::wstring& key, std::int64_t defaultValue) const
{
    const std::wstring text = GetString(key, L"");
    return text.empty() ? defaultValue : LeadingInteger(text);
}

bool CFileIni::GetBool(const std::wstring& key, bool defaultValue) const
{
    const std::wstring text = GetString(key, L"");
    // A value whose leading number is above 0 is true: "2" reads true, while "-1", "0" and "yes"
    // read false.
    return text.empty() ? defaultValue : Clamp32(LeadingInteger(text)) > 0;
}

double CFileIni::GetDouble(const std::wstring& key, double defaultValue) const
{
    const std::wstring text = GetString(key, L"");
    return text.empty() ? defaultValue : LeadingDouble(text);
}

float CFileIni::GetFloat(const std::wstring& key, float defaultValue) const
{
    const std::wstring text = GetString(key, L"");
    return text.empty() ? defaultValue : static_cast<float>(LeadingDouble(text));
}

std::vector<std::wstring> CFileIni::GetList(const std::wstring& key, const wchar_t* delimiter) const
{
    const std::wstring text = GetString(key, L"");
    if (text.empty())
        return {};
    return Split(text, delimiter ? delimiter : L"");
}

bool CFileIni::SetString(const std::wstring& key, const std::wstring& value)
{
    return WritePrivateProfileStringW(m_section.c_str(), key.c_str(), value.c_str(), m_file.c_str()) == TRUE;
}

bool CFileIni::SetString(const std::wstring& key, const wchar_t* value)
{
    return SetString(key, std::wstring(value ? value : L""));
}

bool CFileIni::SetInt(const std::wstring& key, std::int32_t value)
{
    return SetString(key, FormatWString(L"%d", value));
}

bool CFileIni::SetInt64(const std::wstring& key, std::int64_t value)
{
    return SetString(key, FormatWString(L"%I64i", value));
}

bool CFileIni::SetBool(const std::wstring& key, bool value)
{
    return SetString(key, FormatWString(L"%d", value ? 1 : 0));
}

bool CFileIni::SetBool(const std::wstring& key, std::uint8_t value)
{
    // The byte is written as its number, so 2 stays "2"; GetBool reads any positive value back as
    // true.
    return SetString(key, FormatWString(L"%d", static_cast<int>(value)));
}

bool CFileIni::SetDouble(const std::wstring& key, double value) { return SetString(key, FormatWString(L"%f", value)); }

bool CFileIni::SetFloat(const std::wstring& key, float value)
{
    return SetString(key, FormatWString(L"%f", static_cast<double>(value)));
}

bool CFileIni::SetList(const std::wstring& key, const std::vector<std::wstring>& values)
{
    // Items are joined with ',' and nothing is escaped, so an item holding a comma comes back as
    // two pieces from GetList with "," as delimiter.
    std::wstring joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            joined += L',';
        joined += values[i];
    }
    return SetString(key, joined);
}

std::wstring CFileIni::Trim(const std::wstring& text) { return TrimW(text); }

std::vector<std::wstring> CFileIni::Split(const std::wstring& text, const std::wstring& delimiter)
{
    if (delimiter.empty())
        return {TrimW(text)};
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    // Each search starts after the last delimiter found. Example: "a, ,b," with "," gives "a", "",
    // "b" and a final "" from the push after the loop.
    for (std::size_t at = text.find(delimiter); at != std::wstring::npos; at = text.find(delimiter, start)) {
        pieces.push_back(TrimW(text.substr(start, at - start)));
        start = at + delimiter.size();
    }
    pieces.push_back(TrimW(text.substr(start)));
    return pieces;
}
