// Logging off, powering off and restarting ask systemd-logind; here a
// stand-in logind on a private bus records what it is asked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "env_override.h"
#include "recording_bus.h"
#include "sys/logon.h"
#include "temp_dir.h"
#include "win/errors.h"

namespace {

// Declares only the manager methods the code under test calls, with their D-Bus signatures. Both
// Can* queries return a string, PowerOff and Reboot take a boolean, and GetSessionByPID maps a
// uint pid to an object path.
constexpr const char* kManagerXml = R"(<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="CanPowerOff"><arg type="s" direction="out"/></method>
    <method name="CanReboot"><arg type="s" direction="out"/></method>
    <method name="PowerOff"><arg type="b" direction="in"/></method>
    <method name="Reboot"><arg type="b" direction="in"/></method>
    <method name="GetSessionByPID"><arg type="u" direction="in"/><arg type="o" direction="out"/></method>
  </interface>
</node>)";
constexpr const char* kSessionXml = R"(<node>
  <interface name="org.freedesktop.login1.Session"><method name="Terminate"/></interface>
</node>)";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
// The object path GetSessionByPID answers with by default, on which Terminate is then expected.
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/_37";
// Answers beginning with "!" are used here as D-Bus error replies; this one is expected to surface
// as ERROR_ACCESS_DENIED.
constexpr const char* kDenied = "!org.freedesktop.DBus.Error.AccessDenied";

// What logind answers when a test does not say otherwise: everything allowed.
const std::map<std::string, std::string> kAllowed = {
    {"CanPowerOff", "('yes',)"},
    {"CanReboot", "('challenge',)"},
    {"GetSessionByPID", std::string("(objectpath '") + kSessionPath + "',)"},
};

// std::map::insert keeps keys already present, so a test's own answer overrides kAllowed. For
// example, CanReboot given as "('no',)" stays 'no' while the other methods get their defaults.
std::map<std::string, std::string> WithDefaults(std::map<std::string, std::string> answers)
{
    answers.insert(kAllowed.begin(), kAllowed.end());
    return answers;
}

// logind's answers by method (over kAllowed); the actions answer "()".
struct FakeLogind {
    // The merged answers are captured by value in the reply lambda, so they outlive the
    // constructor's argument. A method with no answer replies with the empty tuple "()".
    explicit FakeLogind(const std::map<std::string, std::string>& given)
        : bus("org.freedesktop.login1", {{kManagerPath, kManagerXml}, {kSessionPath, kSessionXml}},
              [answers = WithDefaults(given)](const RecordingBus::Call& call) {
                  const auto found = answers.find(call.method);
                  return found != answers.end() ? found->second : std::string("()");
              }),
          systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address())
    {
    }
    // "method path parameters", and "!" for an interactive call.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        for (const auto& call : bus.Calls())
            calls.push_back(call.method + " " + call.path + " " + call.parameters + (call.interactive ? " !" : ""));
        return calls;
    }
    // bus is declared before systemBus, and members are built in declaration order. So
    // bus.Address() exists when the environment override is made, and the override is destroyed
    // before the bus.
    RecordingBus bus;
    EnvOverride systemBus;
};

} // namespace

TEST(Logind, EachModeAsksLogindForItsAction)
{
    const std::string pid = std::to_string(::getpid());
    // Every ShutdownSystem call is expected to start with this privilege check, CanPowerOff then
    // CanReboot on the manager, before its action.
    const std::string privilege[] = {std::string("CanPowerOff ") + kManagerPath + " ()",
                                     std::string("CanReboot ") + kManagerPath + " ()"};
    struct Case {
        std::uint32_t mode;
        std::vector<std::string> action;
    } cases[] = {
        {SHUTDOWN_LOG_OFF,
         {std::string("GetSessionByPID ") + kManagerPath + " (" + pid + ",)",
          std::string("Terminate ") + kSessionPath + " ()"}},
        {SHUTDOWN_POWER_OFF, {std::string("PowerOff ") + kManagerPath + " (true,) !"}},
        {SHUTDOWN_RESTART, {std::string("Reboot ") + kManagerPath + " (true,) !"}},
    };
    for (const auto& c : cases) {
        FakeLogind logind(kAllowed);
        ASSERT_TRUE(logind.bus.Ready()) << "no private bus with a stand-in logind";
        for (const bool force : {false, true})
            EXPECT_EQ(ShutdownSystem(c.mode, force), 1) << c.mode;
        std::vector<std::string> once = {privilege[0], privilege[1]};
        once.insert(once.end(), c.action.begin(), c.action.end());
        std::vector<std::string> expected = once;
        // force is expected to change nothing in what logind is asked, so the expected list is one
        // sequence twice. For log off that is eight calls: CanPowerOff, CanReboot,
        // GetSessionByPID, Terminate, then the same four again.
        expected.insert(expected.end(), once.begin(), once.end());
        EXPECT_EQ(logind.Calls(), expected) << c.mode;
    }
}

TEST(Logind, RefusalsAndMissingLogindFailWithTheirCode)
{
    struct Case {
        const char* what;
        std::uint32_t mode;
        std::map<std::string, std::string> answers;
        DWORD error;
    } cases[] = {
        {"power off refused", SHUTDOWN_POWER_OFF, {{"PowerOff", kDenied}}, ERROR_ACCESS_DENIED},
        {"restart refused", SHUTDOWN_RESTART, {{"Reboot", kDenied}}, ERROR_ACCESS_DENIED},
        {"not in a session",
         SHUTDOWN_LOG_OFF,
         {{"GetSessionByPID", "!org.freedesktop.login1.NoSessionForPID"}},
         ERROR_INVALID_FUNCTION},
        {"log off refused",
         SHUTDOWN_LOG_OFF,
         {{"GetSessionByPID", std::string("(objectpath '") + kSessionPath + "',)"}, {"Terminate", kDenied}},
         ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        FakeLogind logind(c.answers);
        ASSERT_TRUE(logind.bus.Ready());
        SetLastError(0);
        // A refusal makes ShutdownSystem return 0 and map the D-Bus error. AccessDenied becomes
        // ERROR_ACCESS_DENIED, and a pid without a session becomes ERROR_INVALID_FUNCTION.
        EXPECT_EQ(ShutdownSystem(c.mode, false), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }

    // A mode above 2 asks nothing.
    FakeLogind logind(kAllowed);
    ASSERT_TRUE(logind.bus.Ready());
    // Mode 3 fails even when forced, and sends no call at all, not even the privilege check.
    EXPECT_EQ(ShutdownSystem(3, true), 0);
    EXPECT_TRUE(logind.Calls().empty());

    // A bus without logind.
    RecordingBus empty;
    ASSERT_TRUE(empty.Ready());
    // A reachable bus on which nobody answers for logind gives ERROR_NOT_SUPPORTED, and the
    // privilege cannot be enabled either.
    EnvOverride systemBus("DBUS_SYSTEM_BUS_ADDRESS", empty.Address());
    SetLastError(0);
    EXPECT_EQ(ShutdownSystem(SHUTDOWN_POWER_OFF, false), 0);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(EnableShutdownPrivilege(), 0);

    // No system bus to connect to at all.
    TempDir nowhere;
    // The address names a socket that does not exist in an empty folder, so connecting fails. That
    // is expected to be reported the same way as a bus without logind.
    EnvOverride noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + nowhere.File("no-bus"));
    SetLastError(0);
    EXPECT_EQ(ShutdownSystem(SHUTDOWN_POWER_OFF, false), 0);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST(Logind, PrivilegeNeedsPowerOffAndRestartAllowed)
{
    struct Case {
        const char* powerOff;
        const char* reboot;
        int result;
    } cases[] = {
        {"yes", "yes", 1}, {"challenge", "challenge", 1}, {"yes", "challenge", 1}, {"no", "yes", 0},
        {"yes", "na", 0},  {"challenge", "no", 0},
    };
    for (const auto& c : cases) {
        FakeLogind logind({{"CanPowerOff", std::string("('") + c.powerOff + "',)"},
                           {"CanReboot", std::string("('") + c.reboot + "',)"}});
        ASSERT_TRUE(logind.bus.Ready());
        EXPECT_EQ(EnableShutdownPrivilege(), c.result) << c.powerOff << " " << c.reboot;
        if (c.result == 0) {
            // The last error is checked only for the refusals; a success makes no claim about it.
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        }
    }
}
