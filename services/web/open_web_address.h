#pragma once
// Opening a web address in the user's browser. Addresses come from pages,
// from the account module and from settings, so only a plain http or https
// address is handed on: never a local file, another scheme, or a text the
// opener could read as an option.

#include <string>

// True for "http://host..." or "https://host..." (scheme in any case) with a
// host and no blank or control character.
bool IsWebAddress(const std::wstring& address);
// Opens the address when IsWebAddress accepts it; false otherwise or when
// the desktop could not open it.
bool OpenWebAddress(const std::wstring& address);
