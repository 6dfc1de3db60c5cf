#pragma once
// A temporary folder (TempDir) with helpers that take paths inside it, an
// environment override, and clean-up of folders a test made read-only.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace wintest {

class TempFolder : public TempDir {
public:
    ~TempFolder()
    {
        std::error_code ec;
        // Folders a test made read-only must be writable again to be removed.
        std::filesystem::permissions(path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    }

    const std::filesystem::path& Path() const { return path(); }
    // The folder (or a path inside it) as wide text.
    std::wstring W(const std::string& relative = "") const
    {
        return relative.empty() ? path().wstring() : (path() / relative).wstring();
    }

    // Writes a file inside the folder, making the folders it needs.
    void Put(const std::string& relative, const std::string& bytes) const
    {
        std::filesystem::create_directories((path() / relative).parent_path());
        TempDir::Write(path() / relative, bytes);
    }
    std::string Get(const std::string& relative) const { return TempDir::Read(path() / relative); }
};

// Sets an environment variable for the life of the object.
class EnvOverride {
public:
    EnvOverride(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = ::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        ::setenv(name, value.c_str(), 1);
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

} // namespace wintest
