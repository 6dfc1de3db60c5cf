/*
 * Tests CBase64Ex: the static encoders, decoding that skips line breaks and reads unknown
 * characters as zero, refusal of character codes at or beyond the decode table's size, and file
 * round trips. Decoded hands a std::string's bytes and length to Decode so embedded NULs and high
 * bytes reach it. Each case reads getErr afterwards, which stays empty after a successful call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codec/base64_ex.h"
#include "temp_dir.h"

namespace {

std::string Decoded(CBase64Ex& base64, const std::string& text)
{
    // The length is passed explicitly, so text holding NUL bytes is decoded whole.
    return base64.Decode(text.data(), static_cast<std::uint32_t>(text.size()));
}

} // namespace

TEST(Base64, EncodesRfc4648Vectors)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CBase64Ex::Encode(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())), c.text) << c.text;
        CBase64Ex base64;
        EXPECT_EQ(Decoded(base64, c.text), c.bytes) << c.text;
        EXPECT_STREQ(base64.getErr(), L"");
    }
    // Eight characters with no padding stand for six bytes, the two characters' UTF-8 sequences.
    EXPECT_EQ(CBase64Ex::EncodeTextW(L"中文"), L"5Lit5paH");
    CBase64Ex base64;
    EXPECT_EQ(base64.DecodeTextW(L"5Lit5paH"), L"中文");
}

TEST(Base64, LenientDecoding)
{
    struct Case {
        std::string text;
        std::string bytes;
    };
    // Line breaks are skipped but spaces count as zero, so four spaces give three zero bytes;
    // "Z-9v" traces as 25, 0, 61, 47, whose 24 bits split into 0x64, 0x0F and 0x6F.
    const std::vector<Case> cases = {
        {"Zm9v\r\nYmFy\n", "foobar"},
        {"\r\n\r\nZg==", "f"},
        {"    ", std::string(3, '\0')},
        {"Z-9v", "d\x0Fo"}, // "-" is not in the alphabet and counts as 0
        // Texts cut short end where the text ends, never past it.
        {"QQ", "A"},
        {"QUI", "AB"},
        {"Zm9vQ", "foo"},
    };
    for (const Case& c : cases) {
        CBase64Ex base64;
        EXPECT_EQ(Decoded(base64, c.text), c.bytes) << c.text;
        EXPECT_STREQ(base64.getErr(), L"") << c.text;
    }
}

TEST(Base64, RefusesCodesFromTheTableSizeOn)
{
    struct Case {
        std::string text;
        int code;
    };
    const std::vector<Case> cases = {
        {"Zm9v{m9v", 123},
        {"Zm9vZm9\x80", 128},
        {"\xFF", 255},
        {"QQ=\xC3", 195},
    };
    for (const Case& c : cases) {
        CBase64Ex base64;
        // One such character fails the whole decode with an empty result, even after valid groups.
        EXPECT_EQ(Decoded(base64, c.text), "");
        // The message gives the offending code, then 123.
        EXPECT_EQ(std::wstring(base64.getErr()), L"Err:DecodeTable 索引越界," + std::to_wstring(c.code) + L",123");
    }
}

TEST(Base64, FilesKeepTheirRawBytes)
{
    TempDir dir;
    std::string binary;
    // All 256 byte values, followed by CR LF and the cut-off sequence below.
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(i);
    binary += "\r\n\xE4\xB8"; // broken UTF-8 must survive too
    WriteFile(dir / "in.bin", binary);

    CBase64Ex base64;
    const std::wstring text = base64.EncodeFile((dir / "in.bin").wstring());
    // EncodeFile gives the same text as encoding the bytes in memory, so the file passes through
    // no text conversion.
    EXPECT_EQ(text, CBase64Ex::EncodeW(binary.data(), static_cast<std::uint32_t>(binary.size())));
    ASSERT_TRUE(base64.DecodeToFile(text, (dir / "out.bin").wstring()));
    EXPECT_EQ(ReadFile(dir / "out.bin"), binary);
    EXPECT_STREQ(base64.getErr(), L"");

    WriteFile(dir / "empty.bin", "");
    // An empty file encodes to an empty text and sets no error.
    EXPECT_EQ(base64.EncodeFile((dir / "empty.bin").wstring()), L"");
    EXPECT_STREQ(base64.getErr(), L"");
}

TEST(Base64, FileErrors)
{
    TempDir dir;
    CBase64Ex base64;
    const std::wstring missing = (dir / "missing.bin").wstring();
    EXPECT_EQ(base64.EncodeFile(missing), L"");
    // A missing file and a folder both fail when the size is taken, and the message holds the
    // path.
    EXPECT_EQ(std::wstring(base64.getErr()), L"Err:FileGetSize," + missing);
    EXPECT_EQ(base64.EncodeFile(dir.W()), L"");
    EXPECT_EQ(std::wstring(base64.getErr()), L"Err:FileGetSize," + dir.W());

    // Nothing to write: no file is created and the error text stays.
    const std::wstring target = (dir / "t.bin").wstring();
    EXPECT_FALSE(base64.DecodeToFile(L"", target));
    EXPECT_FALSE(base64.DecodeToFile(L"\r\n", target));
    EXPECT_FALSE(std::filesystem::exists(dir / "t.bin"));
    EXPECT_EQ(std::wstring(base64.getErr()), L"Err:FileGetSize," + dir.W());

    const std::wstring noFolder = (dir / "no" / "t.bin").wstring();
    EXPECT_FALSE(base64.DecodeToFile(L"Zm9v", noFolder));
    EXPECT_EQ(std::wstring(base64.getErr()), L"Err:FileUpdate," + noFolder);
    // An empty target path fails at writing, and the message ends right after the comma.
    EXPECT_FALSE(base64.DecodeToFile(L"Zm9v", L""));
    EXPECT_EQ(std::wstring(base64.getErr()), L"Err:FileUpdate,");
}
