/*
 * Gives the test program a private home before its other static objects are built. One static
 * TestHome makes a TempDir holding home, XDG, runtime and data folders and points the environment
 * at them. When the marker variable is already set, as in a program a test started, it does
 * nothing and the inherited folders stay. At exit, only the process that made the folder removes
 * it.
 */
#include "test_home.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

void Set(const char* name, const fs::path& value) { ::setenv(name, value.c_str(), 1); }

class TestHome {
public:
    TestHome()
    {
        // An inherited root means the parent owns the folders and removes them, so m_root stays
        // null here.
        if (std::getenv(testsupport::kTestHomeVariable) != nullptr)
            return;
        try {
            m_root = std::make_unique<TempDir>();
            const fs::path home = m_root->Path() / "home";
            for (const char* folder : {".config", ".local/share", ".cache", ".local/state"})
                fs::create_directories(home / folder);
            const fs::path runtime = m_root->Path() / "runtime";
            fs::create_directory(runtime);
            // The runtime folder is owner-only, as the XDG base directory rules require of
            // XDG_RUNTIME_DIR.
            fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);

            Set("HOME", home);
            Set("XDG_CONFIG_HOME", home / ".config");
            Set("XDG_DATA_HOME", home / ".local/share");
            Set("XDG_CACHE_HOME", home / ".cache");
            Set("XDG_STATE_HOME", home / ".local/state");
            Set("XDG_RUNTIME_DIR", runtime);
            Set("BVHEIC_DATA_DIR", m_root->Path() / "data");
            for (const char* userFolder :
                 {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_MUSIC_DIR", "XDG_PICTURES_DIR",
                  "XDG_VIDEOS_DIR", "XDG_TEMPLATES_DIR", "XDG_PUBLICSHARE_DIR"})
                ::unsetenv(userFolder);
            Set(testsupport::kTestHomeVariable, m_root->Path());
        } catch (const std::exception& e) {
            // Running on in the real home is what this is here to prevent.
            std::fprintf(stderr, "no home of its own for the test program: %s\n", e.what());
            std::abort();
        }
    }

    ~TestHome()
    {
        // A forked child that exits must leave its parent's folder alone.
        if (m_root != nullptr && ::getpid() != m_owner)
            static_cast<void>(m_root.release());
    }

    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

private:
    std::unique_ptr<TempDir> m_root;
    // This is recorded at construction, so a forked copy of this object still holds the parent's
    // pid and fails the check.
    const pid_t m_owner = ::getpid();
};

// Made before the program's other static objects (whose constructors may
// already read HOME), gone after them.
TestHome s_testHome __attribute__((init_priority(101)));

} // namespace
