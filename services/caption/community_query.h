#pragma once
// The query the maker's sign-on page takes to open the community page with
// the signed-in user: {"url":<address>,"u_id":<user id>}, compact, each
// value a JSON string (escaped, so no value can add a member).

#include <string>

std::wstring BuildCommunityQuery(const std::wstring& url, const std::wstring& userId);
