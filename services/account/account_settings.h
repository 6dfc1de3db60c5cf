#pragma once
// The texts the account bridge is handed at start-up.

#include <string>

// The fourteen texts the bridge keeps, in the order Init receives them.
struct AccountSettings {
    std::wstring internalName;
    std::wstring code1;
    std::wstring code2;
    std::wstring code3;
    std::wstring appSecret;
    std::wstring appBaseUrl;     // the account web pages
    std::wstring serviceBaseUrl; // the maker's service interface
    std::wstring productPageUrl;
    std::wstring productId;
    std::wstring appKey;
    std::wstring extra1;
    std::wstring extra2;
    std::wstring extra3;
    std::wstring extra4;
};

// What Init takes: the settings and the "config.ini" path, which is handed
// to the module but not kept.
struct AccountInitTexts {
    AccountSettings settings;
    std::wstring configIniPath;
};

// The product's own texts: its fixed names and codes, the "config.ini" in the
// program-data folder, and the secret, key and addresses of the service
// settings (never built into the program).
AccountInitTexts GetProductAccountTexts();
