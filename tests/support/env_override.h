#pragma once
// Sets (or removes) an environment variable for the life of the object and
// restores it (or removes it) afterwards.

#include <cstddef>
#include <cstdlib>
#include <string>

class EnvOverride {
public:
    EnvOverride(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // Removes the variable while the object lives.
    EnvOverride(const char* name, std::nullptr_t) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        ::unsetenv(name);
    }
    ~EnvOverride()
    {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};
