#pragma once
// The product's web page, opened in the user's browser.

#include <string>

#include "win/types.h"

// The page the program falls back to when the account module names none:
// the product page of the services' settings.
std::wstring BuiltInProductPageUrl();

// Opens `address`, or `fallback` when the address is empty, if it is a web
// address (http or https); the owner is only the window the request comes from.
void OpenUrlOr(HWND owner, const std::wstring& address, const std::wstring& fallback);
// The product site the account module names, else the built-in page.
void OpenProductWebPage(HWND owner);
