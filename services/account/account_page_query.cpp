/*
 * Builds the JSON object text with u_id, theme and "dev":"soui", each value quoted by
 * JsonStringText.
 */
#include "account/account_page_query.h"

#include "json/json_writer.h"

std::wstring BuildAccountPageQuery(const std::wstring& userId, const std::wstring& themeName)
{
    return L"{\"u_id\":" + JsonStringText(userId) + L",\"theme\":" + JsonStringText(themeName) + L",\"dev\":\"soui\"}";
}
