/*
 * Formats byte counts, second counts and the UTC time as text, fits a size into a 395 x 295 box,
 * gives the program's text conversions the names the application uses, and opens a folder in the
 * file manager. Both time numbers read the clock through UtcNow, one call each, so two calls may
 * fall in different seconds.
 */
#include "helpers/app_helpers.h"

#include <cmath>
#include <ctime>

#include "path/file_tests.h"
#include "text/convert.h"
#include "text/format.h"
#include "ui/engine_ui.h"
#include "win/utf8.h"

namespace {

// The calendar fields in UTC: gmtime_r writes into the caller's struct instead of a shared one.
std::tm UtcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc;
}

} // namespace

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
    // Only the last division's remainder is shown. For example, 1536 bytes gives value 1 and
    // remainder 512, and 512 / 10.24 = 50, so the text is "1.50KB".
    const int hundredths = static_cast<int>(static_cast<double>(remainder) / 10.24);
    return FormatWString(L"%lld.%02d%s", static_cast<long long>(value), hundredths, units[unit]);
}

std::wstring FormatSeconds(int seconds)
{
    if (seconds < 0)
        return TrText(L"未知");
    // Hours are not taken modulo 24, so 90061 seconds gives "25:01:01".
    return FormatWString(L"%.2d:%.2d:%.2d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

std::int64_t GetTimeStampNumber()
{
    const std::tm t = UtcNow();
    // Only two year digits are kept, so the twelve digits yymmddhhmmss fit comfortably in 64 bits.
    const std::int64_t year = (t.tm_year + 1900) % 100;
    return ((((year * 100 + t.tm_mon + 1) * 100 + t.tm_mday) * 100 + t.tm_hour) * 100 + t.tm_min) * 100 + t.tm_sec;
}

int GetDateNumber()
{
    const std::tm t = UtcNow();
    return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

void FitSizeToBox(double& width, double& height)
{
    constexpr double boxW = 395;
    constexpr double boxH = 295;
    // Written as !(x > 0) so that a NaN side is also left untouched.
    if (!(width > 0) || !(height > 0))
        return;
    const double ratio = height / width;
    double w = width;
    double h = height;
    bool fitBox = false;
    // A tall size is first cut to the box height. For example, 800 x 600 (ratio 0.75) becomes
    // 393.3 x 295, which is narrower than 395 and so is kept as it is.
    if (height >= boxH) {
        h = boxH;
        w = boxH / ratio;
        fitBox = w > boxW;
    }
    if (!fitBox && w < boxW) {
        width = w;
        height = h;
        return;
    }
    // A wide size goes here. For example, 1000 x 100 (ratio 0.1) gives 0.1 * 395 = 39.5, which is
    // less than 295, so the result is 395 x 39.5.
    if (ratio * boxW < boxH) {
        width = boxW;
        height = ratio * boxW;
    } else {
        width = boxH / ratio;
        height = boxH;
    }
}

std::wstring Utf8ToText(const std::string& text) { return win::FromUtf8(text.c_str()); }

std::string TextToUtf8(const std::wstring& text) { return win::ToUtf8(text.c_str()); }

std::string TextToUtf8String(const std::wstring& text) { return win::ToUtf8(text.c_str()); }

std::string TextToOemText(const std::wstring& text) { return UnicodeToAnsi(text); }

void OpenFolderInShell(HWND owner, const std::wstring& folder)
{
    if (IsDirectory(folder)) {
        EngineUi().OpenFolder(owner, folder);
        return;
    }
    TipRequest tip;
    tip.owner = owner;
    tip.title = TrText(L"提示");
    tip.ok = TrText(L"确认");
    tip.cancel = TrText(L"取消");
    tip.lines = {TrText(L"该输出目录不存在！"), folder};
    EngineUi().ShowTip(tip);
}
