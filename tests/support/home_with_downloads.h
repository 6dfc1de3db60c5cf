#pragma once
// A home of the test's own for the life of the object, inside the one the
// test program already has: HOME, the XDG data,
// config, cache and state folders and the program-data folder
// (BVHEIC_DATA_DIR) all in one temporary folder, and a Downloads folder its
// user-dirs name. Made before GLib or WebKit first ask where the home is
// (they keep the first answer), so at the start of a test program's suite.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "env_override.h"
#include "temp_dir.h"

class TestHome {
public:
    TestHome()
    {
        m_root.Put("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + m_root.File("downloads") + "\"\n");
        for (const char* folder : {"home", "downloads", "data", "cache", "state"})
            std::filesystem::create_directories(m_root / folder);
        Set("HOME", "home");
        Set("XDG_CONFIG_HOME", "config");
        Set("XDG_DATA_HOME", "data");
        Set("XDG_CACHE_HOME", "cache");
        Set("XDG_STATE_HOME", "state");
        Set("BVHEIC_DATA_DIR", "data/BVHEICConverter");
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const TempDir& Root() const { return m_root; }
    std::filesystem::path Home() const { return m_root / "home"; }
    std::filesystem::path Downloads() const { return m_root / "downloads"; }

private:
    void Set(const char* variable, const std::string& folder)
    {
        m_env.push_back(std::make_unique<EnvOverride>(variable, m_root.File(folder)));
    }

    TempDir m_root;
    std::vector<std::unique_ptr<EnvOverride>> m_env;
};
