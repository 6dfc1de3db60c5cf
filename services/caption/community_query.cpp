#include "caption/community_query.h"

#include "text/convert.h"
#include "json/json_writer.h"

namespace {

std::wstring JsonString(const std::wstring& text) { return Utf8ToUnicode(WriteJsonText(UnicodeToUtf8(text), false)); }

} // namespace

std::wstring BuildCommunityQuery(const std::wstring& url, const std::wstring& userId)
{
    // Written member by member: the peer reads "url" first, and a jsoncpp
    // object would sort its members.
    return L"{\"url\":" + JsonString(url) + L",\"u_id\":" + JsonString(userId) + L"}";
}
