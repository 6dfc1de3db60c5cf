/*
 * Builds the service settings from a table of fields, each naming an ini key, an environment
 * variable and the member it fills; a set variable wins over the file. A global created on first
 * use and guarded by a mutex holds the result, and a reload overwrites it in place.
 */
#include "config/service_settings.h"

#include <cstdlib>
#include <mutex>

#include "path/program_folders.h"
#include "win/profile.h"
#include "win/utf8.h"

namespace {

// One setting: the ini key, the variable name and a pointer to the ServiceSettings member that
// receives the value.
struct Field {
    const wchar_t* key;
    const char* environment;
    std::wstring ServiceSettings::*value;
};

const Field kFields[] = {
    {L"AppBaseUrl", "BVHEIC_APP_BASE_URL", &ServiceSettings::appBaseUrl},
    {L"ServiceBaseUrl", "BVHEIC_SERVICE_BASE_URL", &ServiceSettings::serviceBaseUrl},
    {L"LogBaseUrl", "BVHEIC_LOG_BASE_URL", &ServiceSettings::logBaseUrl},
    {L"ProductPageUrl", "BVHEIC_PRODUCT_PAGE_URL", &ServiceSettings::productPageUrl},
    {L"AppSecret", "BVHEIC_APP_SECRET", &ServiceSettings::appSecret},
    {L"AppKey", "BVHEIC_APP_KEY", &ServiceSettings::appKey},
};

std::mutex g_lock;
ServiceSettings* g_settings = nullptr;

std::wstring DefaultIniPath()
{
    std::wstring folder;
    // Empty when the module folder cannot be found, which makes ReadServiceSettings skip the file
    // and leave those fields empty.
    return GetModuleDir(folder) ? folder + L"services.ini" : std::wstring();
}

} // namespace

ServiceSettings ReadServiceSettings(const std::wstring& iniPath)
{
    ServiceSettings settings;
    for (const Field& field : kFields) {
        // A variable that is set, even to an empty string, is used and the file is not read for
        // that field.
        if (const char* value = std::getenv(field.environment)) {
            settings.*field.value = win::FromUtf8(value);
            continue;
        }
        if (iniPath.empty())
            continue;
        // A missing key or file leaves the empty default; a longer value is cut to fit the
        // 2048-character buffer.
        wchar_t buffer[2048] = {};
        GetPrivateProfileStringW(L"services", field.key, L"", buffer, std::size(buffer), iniPath.c_str());
        settings.*field.value = buffer;
    }
    return settings;
}

const ServiceSettings& GetServiceSettings()
{
    std::lock_guard lock(g_lock);
    if (g_settings == nullptr)
        g_settings = new ServiceSettings(ReadServiceSettings(DefaultIniPath()));
    return *g_settings;
}

void ReloadServiceSettings()
{
    std::lock_guard lock(g_lock);
    ServiceSettings fresh = ReadServiceSettings(DefaultIniPath());
    // Assigning into the existing object keeps references already handed out valid; only their
    // contents change.
    if (g_settings == nullptr)
        g_settings = new ServiceSettings(std::move(fresh));
    else
        *g_settings = std::move(fresh);
}
