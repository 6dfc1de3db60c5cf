/*
 * Builds local time stamps and duration texts with wcsftime and FormatWString, and converts
 * between time values and calendar fields with localtime_r and mktime. It also draws random
 * numbers and letters from getrandom. Each random value is a fresh four-byte draw reduced by
 * remainder. The narrow variants format wide text first and convert it through UnicodeToAnsi.
 */
#include "time/time_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cwchar>

#include "text/convert.h"
#include "text/format.h"
#include "win/debug_output.h"

namespace {

std::uint32_t StrongRandom()
{
    std::uint32_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t done = 0;
    // A short count only moves `done` forward; the loop ends once all four bytes are filled.
    while (done < sizeof value) {
        const ssize_t got = ::getrandom(bytes + done, sizeof value - done, 0);
        if (got > 0)
            done += static_cast<std::size_t>(got);
        // EINTR: try again; the call does not fail otherwise for 4 bytes.
    }
    return value;
}

std::wstring Strftime(const wchar_t* format, const std::tm& fields)
{
    wchar_t buffer[260];
    // wcsftime returns 0 when the text and its terminator do not fit in 260 characters, which
    // gives an empty result.
    const std::size_t length = std::wcsftime(buffer, 260, format, &fields);
    return std::wstring(buffer, length);
}

} // namespace

std::uint32_t RandomNumber(std::uint32_t n, std::uint8_t) { return n == 0 ? 0 : StrongRandom() % n; }

std::wstring RandomTextW(std::uint32_t length)
{
    std::wstring text;
    text.reserve(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        // A separate draw picks the class, so upper case, lower case and digits each come about a
        // third of the time, whatever the size of each class.
        switch (StrongRandom() % 3) {
        case 0:
            text += static_cast<wchar_t>(L'A' + StrongRandom() % 26);
            break;
        case 1:
            text += static_cast<wchar_t>(L'a' + StrongRandom() % 26);
            break;
        default:
            text += static_cast<wchar_t>(L'0' + StrongRandom() % 10);
            break;
        }
    }
    return text;
}

std::string RandomText(std::uint32_t length) { return UnicodeToAnsi(RandomTextW(length)); }

bool ToLocalTime(std::int64_t time, std::tm& fields)
{
    const std::time_t value = static_cast<std::time_t>(time);
    return ::localtime_r(&value, &fields) != nullptr;
}

std::wstring GetDateTime()
{
    std::tm fields{};
    if (!ToLocalTime(std::time(nullptr), fields))
        return L"Error,GetDateTime";
    return Strftime(L"%Y%m%d#%H-%M-%S", fields);
}

std::wstring FormatLocalTime(const wchar_t* format)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm fields{};
    ::localtime_r(&now.tv_sec, &fields);
    // std::tm counts months from 0 and years from 1900, hence the corrections; tv_nsec / 1000000
    // gives the milliseconds, 0 to 999.
    return FormatWString(format, fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                         fields.tm_min, fields.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
}

std::int64_t MakeTime(std::uint32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                      std::uint32_t minute, std::uint32_t second)
{
    std::tm fields{};
    fields.tm_year = static_cast<int>(year) - 1900;
    // Month 0 is treated as January instead of becoming December of the year before.
    fields.tm_mon = month ? static_cast<int>(month) - 1 : 0;
    fields.tm_mday = static_cast<int>(day);
    fields.tm_hour = static_cast<int>(hour);
    fields.tm_min = static_cast<int>(minute);
    fields.tm_sec = static_cast<int>(second);
    // 0 asks mktime for standard time, with no daylight-saving shift; mktime also carries
    // out-of-range fields over, so second 60 becomes the next minute.
    fields.tm_isdst = 0;
    return static_cast<std::int64_t>(std::mktime(&fields));
}

std::wstring FormatTimeStruct(const std::tm& fields) { return Strftime(L"%Y-%m-%d#%H-%M-%S", fields); }

std::wstring FormatTime(std::int64_t time)
{
    std::tm fields{};
    if (!ToLocalTime(time, fields))
        return {};
    return FormatTimeStruct(fields);
}

std::wstring DurationText(std::uint32_t milliseconds)
{
    // Precision 2 pads with zeros: 3723004 ms gives "01-02-03.004", and an hour count of 100 or
    // more takes more digits.
    return FormatWString(L"%.2d-%.2d-%.2d.%.3d", static_cast<int>(milliseconds / 3600000),
                         static_cast<int>(milliseconds % 3600000 / 60000),
                         static_cast<int>(milliseconds % 60000 / 1000), static_cast<int>(milliseconds % 1000));
}

std::string DurationTextA(std::uint32_t milliseconds) { return UnicodeToAnsi(DurationText(milliseconds)); }

// Subtracting the smaller value from the larger keeps the unsigned difference from wrapping when a
// is less than b.
std::wstring ElapsedText(std::uint32_t a, std::uint32_t b) { return DurationText(a > b ? a - b : b - a); }

std::string ElapsedTextA(std::uint32_t a, std::uint32_t b) { return DurationTextA(a > b ? a - b : b - a); }

bool GetLocalTimeValue(std::int64_t& time, std::uint8_t showError)
{
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    // Cleared first so that the code reported comes from this localtime_r call.
    errno = 0;
    if (::localtime_r(&now, &fields)) {
        time = static_cast<std::int64_t>(now);
        return true;
    }
    if (showError == 1)
        ShowLocalTimeError(static_cast<std::uint32_t>(errno));
    return false;
}

void ShowLocalTimeError(std::uint32_t code)
{
    // No window may stand in the way here: the report goes to the debugger output.
    OutputDebugStringW((L"GetLocalTimeValue: " + ErrorCodeText(code) + L"\n").c_str());
}
