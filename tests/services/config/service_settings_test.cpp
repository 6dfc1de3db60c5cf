// The services' addresses and keys come from the file beside the program,
// each one overridable from the environment; nothing is built in.

#include <gtest/gtest.h>

#include "config/service_settings.h"
#include "env_override.h"
#include "temp_dir.h"

TEST(ServiceSettings, FileValuesAreReadAndEnvironmentOverridesEachOne)
{
    TempDir dir;
    // The file has CRLF line ends and one line with blanks around the '=' and after the value, so
    // the checks below show that the reader handles both.
    dir.Put("services.ini", "[services]\r\nAppBaseUrl=https://pages.test/\r\nLogBaseUrl = http://127.0.0.1:9/ \r\n"
                            "AppSecret=abc\r\nAppKey=0123\r\n");
    const ServiceSettings fromFile = ReadServiceSettings(dir.W("services.ini"));
    EXPECT_EQ(fromFile.appBaseUrl, L"https://pages.test/");
    EXPECT_EQ(fromFile.logBaseUrl, L"http://127.0.0.1:9/") << "blanks around the value are trimmed";
    EXPECT_EQ(fromFile.appSecret, L"abc");
    EXPECT_EQ(fromFile.appKey, L"0123");
    EXPECT_EQ(fromFile.serviceBaseUrl, L"") << "a value the file lacks is empty, never a built-in one";

    // These variables are set before the second read only; appBaseUrl has no variable set, so it
    // keeps the file's value.
    EnvOverride log("BVHEIC_LOG_BASE_URL", "http://127.0.0.1:5000/");
    EnvOverride secret("BVHEIC_APP_SECRET", "");
    const ServiceSettings overridden = ReadServiceSettings(dir.W("services.ini"));
    EXPECT_EQ(overridden.logBaseUrl, L"http://127.0.0.1:5000/");
    EXPECT_EQ(overridden.appSecret, L"") << "an empty variable still overrides";
    EXPECT_EQ(overridden.appBaseUrl, L"https://pages.test/");
}

TEST(ServiceSettings, MissingFileLeavesEveryValueEmpty)
{
    TempDir dir;
    // Nothing was written to the folder, so the read finds no file; it still returns, and every
    // field checked here is empty.
    const ServiceSettings none = ReadServiceSettings(dir.W("absent.ini"));
    EXPECT_EQ(none.appBaseUrl, L"");
    EXPECT_EQ(none.logBaseUrl, L"");
    EXPECT_EQ(none.appKey, L"");
}
