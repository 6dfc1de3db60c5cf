#pragma once
// What the web views know of a page's address: whether it is one of the
// account service's own, and how the debug output may show it.

#include <string>

// True for an http or https address whose origin (scheme, host and port) is
// that of a base address "services.ini" names for the account service
// (AppBaseUrl, ServiceBaseUrl); false for anything else, also for every
// address when neither is set.
bool IsServiceAddress(const std::wstring& address);
// The address without a user name, password, query or fragment, which may
// carry a user's secrets.
std::wstring AddressForLog(const std::wstring& address);
