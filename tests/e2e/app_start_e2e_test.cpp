// What the installed program's start costs: the libraries mapped before its
// main() runs, and the processes it starts.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "child_process.h"
#include "env_override.h"
#include "installed_app.h"

using namespace std::chrono_literals;

namespace {

class AppStartTest : public InstalledAppTest {};

// The X selection that D-Bus's autolaunch (dbus-launch) owns on a display
// for the session bus it starts there.
std::string AutolaunchSelection()
{
    std::string machine;
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
        if (std::ifstream(file) >> machine)
            break;
    const passwd* user = getpwuid(getuid());
    return "_DBUS_SESSION_BUS_SELECTION_" + std::string(user != nullptr ? user->pw_name : "") + "_" + machine;
}

bool SelectionOwned(const std::string& name)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Atom atom = XInternAtom(display, name.c_str(), True);
    const bool owned = atom != None && XGetSelectionOwner(display, atom) != None;
    XCloseDisplay(display);
    return owned;
}

// What the program does not map at start: what it maps only when it needs
// it, with what each brings, and what it no longer links.
const char* const kNotMappedAtStart[] = {
    // the imaging library and its codecs
    "libTvmImageConvert2022", "libTvmImageCodecs", "libMagickCore", "libheif", "libde265", "libx265", "libaom",
    "libdav1d", "libraw",
    // the web engine and OpenGL
    "libwebkit2gtk", "libjavascriptcoregtk", "libnode.so", "libLLVM", "libGLX_mesa",
    // libcurl: TLS, Kerberos, LDAP, SSH, RTMP, HTTP/2, IDN
    "libcurl", "libgnutls", "libssl.so", "libcrypto.so", "libgssapi_krb5", "libkrb5", "libldap", "libssh2", "librtmp",
    "libnghttp2", "libpsl", "libidn2",
    // Boost's regular expressions are linked in, without ICU
    "libboost_regex", "libicu"};

} // namespace

// The imaging library, the web engine and libcurl are mapped only when first
// needed: the first two after the main window is drawn, libcurl at the first
// request. Neither they nor what they bring (TLS, Kerberos, LDAP, SSH...) may
// be among what the dynamic linker maps before main().
TEST_F(AppStartTest, TheProgramMapsNeitherTheImagingLibraryNorTheWebEngineNorLibcurlAtStart)
{
    AppSandbox root;
    const ToolResult install = root.Install();
    ASSERT_EQ(install.status, 0) << install.output;
    const ToolResult mapped = RunTool({"ldd", root.Program()}, 30s);
    ASSERT_EQ(mapped.status, 0) << mapped.output;
    EXPECT_NE(mapped.output.find("libgtk-3.so"), std::string::npos) << mapped.output;
    for (const char* library : kNotMappedAtStart)
        EXPECT_EQ(mapped.output.find(library), std::string::npos) << library << " is mapped at start:\n"
                                                                  << mapped.output;
}

// Assistive technologies are found through the session bus: without one,
// the program starts no bus of its own (dbus-launch) to ask.
TEST_F(AppStartTest, WithoutASessionBusNoBusIsStarted)
{
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    EnvOverride noBridgeAddress("AT_SPI_BUS_ADDRESS", nullptr);
    // The test server turns the bridge off for every program it runs.
    EnvOverride bridge("NO_AT_BRIDGE", nullptr);
    {
        EnvOverride noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
        StartedApp started;
        ASSERT_EQ(started.install.status, 0) << started.install.output;
        ASSERT_NE(started.main, 0u) << "the main window did not appear";
        EXPECT_FALSE(SelectionOwned(AutolaunchSelection())) << "a session bus was started on the display";
    }
}
