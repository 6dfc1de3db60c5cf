#pragma once
// The maker's community page, opened in the browser from the title bar's
// menu: signed on as the current user when there is one.

#include <string>

// The address the product names, else the maker's community site.
std::wstring CommunityAddressOf(const std::wstring& productAddress);
// Opens `url` (the community site for an empty one) in the browser, through
// the maker's sign-on page when a user is signed in. Nothing opens for an
// address that is no web page, or when the sign-on cannot be built.
void OpenCommunityPage(const std::wstring& url);
