#pragma once
// Points one of the services' settings somewhere else for the life of the
// object (through its environment variable), and puts it back afterwards.
// Only for test programs that link the services.

#include <optional>
#include <string>

#include "config/service_settings.h"
#include "env_override.h"

class ServiceSettingOverride {
public:
    ServiceSettingOverride(const char* variable, const std::string& value)
    {
        m_env.emplace(variable, value);
        ReloadServiceSettings();
    }
    ~ServiceSettingOverride()
    {
        m_env.reset();
        ReloadServiceSettings();
    }
    ServiceSettingOverride(const ServiceSettingOverride&) = delete;
    ServiceSettingOverride& operator=(const ServiceSettingOverride&) = delete;

private:
    std::optional<EnvOverride> m_env;
};
