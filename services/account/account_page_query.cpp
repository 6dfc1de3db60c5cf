#include "account/account_page_query.h"

#include "text/convert.h"
#include "json/json_writer.h"

namespace {

std::wstring JsonString(const std::wstring& text) { return Utf8ToUnicode(WriteJsonText(UnicodeToUtf8(text), false)); }

} // namespace

std::wstring BuildAccountPageQuery(const std::wstring& userId, const std::wstring& themeName)
{
    return L"{\"u_id\":" + JsonString(userId) + L",\"theme\":" + JsonString(themeName) + L",\"dev\":\"soui\"}";
}
