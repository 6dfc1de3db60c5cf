/*
 * Turns byte counts and second counts into the texts shown to the user.
 */
#include "record/figure_texts.h"

#include "text/format.h"
#include "ui/tr_text.h"

std::wstring FormatFileSize(std::uint64_t bytes)
{
    static const wchar_t* const units[] = {L"B", L"KB", L"MB", L"GB", L"TB", L"PB", L"EB"};
    std::uint64_t value = bytes;
    std::uint64_t remainder = 0;
    int unit = 0;
    while (value >= 1024) {
        remainder = value % 1024;
        value /= 1024;
        ++unit;
    }
    // The hundredths are truncated, not rounded: 1536 bytes leaves value 1 and remainder 512, and
    // 512/10.24 gives 50, so the text is "1.50KB".
    const int hundredths = static_cast<int>(static_cast<double>(remainder) / 10.24);
    return FormatWString(L"%lld.%02d%s", static_cast<long long>(value), hundredths, units[unit]);
}

std::wstring FormatSeconds(int seconds)
{
    if (seconds < 0)
        return TrText(L"未知");
    // 3725 seconds gives "01:02:05". The hours are not wrapped, so 90000 gives "25:00:00".
    return FormatWString(L"%.2d:%.2d:%.2d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}
