#pragma once
// Where the maker's services are and what the program tells them about
// itself. The values come from "services.ini" beside the program (section
// [services]); an environment variable of the same meaning overrides a
// value, so tests can point the program at a local server. Nothing here is
// built into the program: a missing file leaves every value empty, and a
// service without an address is not used.

#include <string>

struct ServiceSettings {
    std::wstring appBaseUrl;     // AppBaseUrl, BVHEIC_APP_BASE_URL: the account web pages
    std::wstring serviceBaseUrl; // ServiceBaseUrl, BVHEIC_SERVICE_BASE_URL: the service interface
    std::wstring logBaseUrl;     // LogBaseUrl, BVHEIC_LOG_BASE_URL: crash reports
    std::wstring productPageUrl; // ProductPageUrl, BVHEIC_PRODUCT_PAGE_URL
    std::wstring appSecret;      // AppSecret, BVHEIC_APP_SECRET: handed to the account module
    std::wstring appKey;         // AppKey, BVHEIC_APP_KEY: handed to the usage log
};

// The settings, read once on first use.
const ServiceSettings& GetServiceSettings();
// Reads them again (tests change the environment between cases).
void ReloadServiceSettings();
// Reads the settings from one file, then the environment.
ServiceSettings ReadServiceSettings(const std::wstring& iniPath);
