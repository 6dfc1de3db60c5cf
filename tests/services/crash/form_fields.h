#pragma once
// Reading a crash report as the log service does, and a log service for the
// tests: a local server whose address the program takes as its log address.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/service_settings.h"
#include "env_override.h"
#include "test_server.h"

// The fields of an "application/x-www-form-urlencoded" body, in the order
// sent, decoded ("+" is a blank, "%XX" a byte).
std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& body);

// The value of one field; "<missing>" when the body has none.
std::string FormField(const std::string& body, const std::string& key);

// Points the program's log address at `url` for the object's life.
class LogAddress {
public:
    explicit LogAddress(const std::string& url)
    {
        m_env.emplace("BVHEIC_LOG_BASE_URL", url);
        ReloadServiceSettings();
    }
    ~LogAddress()
    {
        m_env.reset();
        ReloadServiceSettings();
    }
    LogAddress(const LogAddress&) = delete;
    LogAddress& operator=(const LogAddress&) = delete;

private:
    std::optional<EnvOverride> m_env;
};
