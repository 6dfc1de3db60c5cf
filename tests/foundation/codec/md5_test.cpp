/*
 * Tests the MD5 helpers against the RFC 1321 suite. Md5HexA and Md5Hex give lower- or upper-case
 * hex by their last argument, and the MD5Init, MD5Update, MD5Final and MDPrint core gives the same
 * digest when fed byte by byte. Md5HexW digests its text's bytes in the OEM code page, and the
 * file helpers hash contents or give 32 zeros when a file cannot be read.
 */
#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <string>
#include <vector>

#include "code_page_guard.h"
#include "codec/md5.h"
#include "temp_dir.h"

TEST(Md5, Rfc1321Suite)
{
    struct Case {
        std::string text;
        std::string digest;
    };
    const std::vector<Case> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    };
    for (const Case& c : cases) {
        // Flag 1 gives lower-case hex and 0 upper case, so the expected digest is upper-cased for
        // Md5Hex.
        EXPECT_EQ(Md5HexA(c.text.c_str(), 1), c.digest) << c.text;
        std::string upper = c.digest;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(Md5Hex(c.text.data(), static_cast<std::uint32_t>(c.text.size()), 0), upper) << c.text;
    }
    const std::string eighty = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
    EXPECT_EQ(Md5HexA(eighty.c_str(), 1), "57edf4a22be3c955ac49da2e2107b67a");

    // Fed in pieces, the core gives the same digest.
    MD5_CTX context;
    MD5Init(&context);
    for (char c : eighty)
        MD5Update(&context, reinterpret_cast<const unsigned char*>(&c), 1);
    unsigned char digest[16];
    MD5Final(digest, &context);
    char text[33];
    MDPrint(digest, text, 1);
    EXPECT_STREQ(text, "57edf4a22be3c955ac49da2e2107b67a");
    MDTestSuite();
}

TEST(Md5, WideTextDigestsItsOemBytes)
{
    // Both code pages are set to 936 so the wide text converts to the GBK bytes named below.
    CodePageGuard pages(936, 936);
    EXPECT_EQ(Md5HexW(L"中文", 1), L"bcce109775e8e1972e9f5fcda3e12895"); // of the GBK bytes D6 D0 CE C4
    EXPECT_EQ(Md5HexW(L"abc", 0), L"900150983CD24FB0D6963F7D28E17F72");
}

TEST(Md5, Files)
{
    TempDir dir;
    const std::string kilobyte(1024, 'k');
    WriteFile(dir / "1024", kilobyte);
    WriteFile(dir / "1025", kilobyte + "!");
    WriteFile(dir / "copy", kilobyte);
    WriteFile(dir / "empty", "");
    const auto path = [&dir](const char* name) { return (dir / name).wstring(); };

    // The files match the digests of the same ASCII text, so contents are hashed as raw bytes,
    // including a size just past a kilobyte.
    EXPECT_EQ(Md5FileHex(path("1024")), Md5HexW(std::wstring(1024, L'k').c_str(), 1));
    EXPECT_EQ(Md5FileHex(path("1025")), Md5HexW((std::wstring(1024, L'k') + L"!").c_str(), 1));
    EXPECT_EQ(Md5FileHex(path("empty")), L"d41d8cd98f00b204e9800998ecf8427e");
    // An unreadable path, missing or a folder, gives 32 zeros rather than an error.
    EXPECT_EQ(Md5FileHex(path("missing")), std::wstring(32, L'0'));
    EXPECT_EQ(Md5FileHex(dir.W()), std::wstring(32, L'0'));

    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const std::vector<Case> cases = {
        {"1024", "copy", true},
        {"1024", "1025", false},
        {"empty", "missing", false},
        {"missing", "missing", false},
    };
    // A missing file is never the same as anything, not even itself, though both sides would give
    // 32 zeros.
    for (const Case& c : cases)
        EXPECT_EQ(IsSameFileMd5(path(c.first), path(c.second)), c.same) << c.first << " " << c.second;
    // Two folders exist but hold no readable bytes: not the same file.
    std::filesystem::create_directory(dir / "a");
    std::filesystem::create_directory(dir / "b");
    EXPECT_FALSE(IsSameFileMd5(path("a"), path("b")));
}
