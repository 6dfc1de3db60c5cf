// Libraries bound late by export name: the functions are called as bound,
// and a library that is missing or lacks a function is refused with the
// dynamic linker's own reason.

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "late_binding.h"

// Declared for its type alone: no library exports it.
extern "C" const char* no_such_function_here();

namespace imaging {
namespace {

struct Zlib : LateLibrary {
    LATE_FUNCTION(version, zlibVersion);
    LATE_FUNCTION(crc, crc32);
};

TEST(LateBinding, BoundFunctionsAreCalledAsThemselves)
{
    Zlib zlib;
    ASSERT_FALSE(zlib.Open("libz.so.1")) << zlib.Open("libz.so.1").Reason();
    EXPECT_STREQ(zlib.version(), zlibVersion());
    const unsigned char text[] = "123456789";
    EXPECT_EQ(zlib.crc(0, text, 9), 0xCBF43926u); // the check value of CRC-32
}

TEST(LateBinding, AMissingLibraryOrFunctionIsRefusedWithTheLinkersReason)
{
    struct Lacking : LateLibrary {
        LATE_FUNCTION(version, zlibVersion);
        LATE_FUNCTION(absent, no_such_function_here);
    };
    const struct {
        const char* file;
        const char* said;   // the start of the reason
        const char* linker; // what dlerror() said, somewhere in it
    } cases[] = {
        {"libno-such-library.so.7", "libno-such-library.so.7 cannot be loaded (", "cannot open shared object file"},
        {"libz.so.1", "libz.so.1 lacks no_such_function_here (", "undefined symbol: no_such_function_here"},
    };
    for (const auto& c : cases) {
        Lacking library;
        const Error error = library.Open(c.file);
        EXPECT_EQ(error.Code(), ErrorCode::Unsupported) << c.file;
        EXPECT_EQ(error.Reason().rfind(c.said, 0), 0u) << error.Reason();
        EXPECT_NE(error.Reason().find(c.linker), std::string::npos) << error.Reason();
    }
}

} // namespace
} // namespace imaging
