/*
 * Fills the account bridge's start-up texts: the product's fixed names and codes are written here,
 * the config.ini path comes from the program paths, and the secret, key and addresses come from
 * the service settings. The four extra texts stay empty.
 */
#include "account/account_settings.h"

#include "config/service_settings.h"
#include "path/app_paths.h"

AccountInitTexts GetProductAccountTexts()
{
    const ServiceSettings& services = GetServiceSettings();
    AccountInitTexts texts;
    texts.configIniPath = GetConfigIniPath();
    AccountSettings& s = texts.settings;
    s.internalName = L"BVHEICConverter";
    s.code1 = L"365";
    s.code2 = L"001";
    s.code3 = L"310";
    s.appSecret = services.appSecret;
    s.appBaseUrl = services.appBaseUrl;
    s.serviceBaseUrl = services.serviceBaseUrl;
    s.productPageUrl = services.productPageUrl;
    s.productId = L"bv_pictrans_heic";
    s.appKey = services.appKey;
    return texts;
}
