/*
 * Maps a login error code to its source text through a fixed table kept sorted by code and
 * searched by binary search; any code outside the table gives null.
 */
#include "caption/login_error_texts.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Entry = std::pair<int, const wchar_t*>;

// Sorted by code, for the lookup below.
constexpr std::array<Entry, 6> kLoginErrors = {{
    {-10006, L"无法同步用户信息"},
    {-10005, L"获取用户信息出现未知错误"},
    {-10004, L"当前账号已达到最大的同时登录设备数"},
    {-10003, L"用户信息返回异常，请重新登录"},
    {-10002, L"服务器json解析异常，请重新登录"},
    {-10001, L"网络异常，请重新登录"},
}};

// Checked at compile time: an entry out of order would make the lower_bound search miss codes, so
// the build fails instead.
static_assert(std::is_sorted(kLoginErrors.begin(), kLoginErrors.end(),
                             [](const Entry& a, const Entry& b) { return a.first < b.first; }));

} // namespace

const wchar_t* LoginErrorText(int code)
{
    const auto it = std::lower_bound(kLoginErrors.begin(), kLoginErrors.end(), code,
                                     [](const Entry& e, int c) { return e.first < c; });
    // lower_bound stops at the first code not below the one asked for, so a miss must be tested:
    // -10007 lands on -10006, which differs, so the result is null.
    return it != kLoginErrors.end() && it->first == code ? it->second : nullptr;
}
