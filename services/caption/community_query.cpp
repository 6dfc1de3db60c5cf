#include "caption/community_query.h"

#include "json/json_writer.h"

std::wstring BuildCommunityQuery(const std::wstring& url, const std::wstring& userId)
{
    // Written member by member: the peer reads "url" first, and a jsoncpp
    // object would sort its members.
    return L"{\"url\":" + JsonStringText(url) + L",\"u_id\":" + JsonStringText(userId) + L"}";
}
