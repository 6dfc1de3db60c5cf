#include "soui_gtk/gtk_start.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace SOUI {
namespace {

// An environment variable set for GTK's start only, then put back as it was,
// so that programs started later inherit the user's environment.
class SStartEnv {
public:
    SStartEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    ~SStartEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    SStartEnv(const SStartEnv&) = delete;
    SStartEnv& operator=(const SStartEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Whether the session's message bus is there to be found: its address in the
// environment, or the per-user bus socket in the runtime folder, where the
// D-Bus library also looks.
bool HasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return false;
    struct stat status {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace

bool StartGtk()
{
    // Windows are placed at screen positions, which only X11 allows.
    gdk_set_allowed_backends("x11");
    // GDK looks for OpenGL visuals when it opens the display, which maps the
    // GL drivers (and their compiler) into the process; the windows here are
    // drawn with cairo. A user's own GDK_GL setting stays.
    std::optional<SStartEnv> noGl;
    if (std::getenv("GDK_GL") == nullptr)
        noGl.emplace("GDK_GL", "disable");
    // Assistive technologies are reached through the session bus. Without
    // one, the accessibility bridge would start a bus of its own
    // (dbus-launch) on which no assistive technology can be: it is left out
    // then, and starts as usual in every desktop session.
    std::optional<SStartEnv> noBridge;
    if (!HasSessionBus())
        noBridge.emplace("NO_AT_BRIDGE", "1");
    return gtk_init_check(nullptr, nullptr);
}

} // namespace SOUI
