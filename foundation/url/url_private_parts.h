#pragma once
// An address as logs and records may keep it.

#include <string>

// The address up to its query or fragment, without "user:password@": the
// parts that may carry a user's secrets.
std::wstring UrlWithoutPrivateParts(const std::wstring& url);
