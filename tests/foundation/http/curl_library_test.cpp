// libcurl is mapped on first use: every function the program calls comes
// from the library, and a library that is missing or is not libcurl is
// refused with the dynamic linker's reason.

#include <gtest/gtest.h>

#include <string>

#include "http/curl_global.h"
#include "http/curl_http_base.h"
#include "http/curl_library.h"

TEST(CurlLibrary, TheInstalledLibraryGivesEveryFunction)
{
    std::string failure = "unchanged";
    const CurlLibrary* curl = LoadCurlLibrary(&failure);
    ASSERT_NE(curl, nullptr);
    EXPECT_EQ(failure, "unchanged"); // only a failure is told
#define CURL_LIBRARY_FOUND(name) EXPECT_NE(curl->name, nullptr) << "curl_" #name;
    CURL_LIBRARY_FUNCTIONS(CURL_LIBRARY_FOUND)
#undef CURL_LIBRARY_FOUND
    EXPECT_EQ(&Curl(), curl);
    EXPECT_EQ(std::string(curl->easy_strerror(CURLE_OK)), "No error");
    EXPECT_EQ(CCurlHttpGlobal::globalInit(), 1);
}

TEST(CurlLibrary, AMissingOrForeignLibraryIsRefusedWithTheReason)
{
    struct Case {
        const char* file;
        std::string reason; // a part of the failure text
    };
    const Case cases[] = {
        {"libcurl-not-there.so.4", "libcurl (libcurl-not-there.so.4) cannot be loaded (libcurl-not-there.so.4: "
                                   "cannot open shared object file"},
        {"libm.so.6", "libcurl (libm.so.6) lacks curl_global_init ("},
    };
    for (const Case& c : cases) {
        CurlLibrary functions;
        std::string failure;
        EXPECT_EQ(LoadCurlLibraryFrom(c.file, functions, failure), nullptr) << c.file;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
        EXPECT_EQ(functions.easy_init, nullptr) << c.file;
    }
}
