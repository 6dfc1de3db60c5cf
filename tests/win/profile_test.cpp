/*
 * Tests GetPrivateProfileStringW and WritePrivateProfileStringW on INI files in a temporary
 * folder. Files with a UTF-16LE mark, a UTF-8 mark and no mark are written in place, and sections
 * and keys match in any case. Hand-written files are read, written values are read back, cut
 * values report what was copied, and writes that would break the line structure are refused. Links
 * and pipes at the file's path are also checked. Get fills its buffer with '#' and checks that the
 * returned count equals the length of the text up to the first NUL.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "win/profile.h"

namespace {

std::wstring Wide(const std::filesystem::path& path) { return path.wstring(); }

std::wstring Get(const std::wstring& file, const wchar_t* section, const wchar_t* key, const wchar_t* def = L"<none>",
                 DWORD size = 4096)
{
    // One slot more than the size given to the call; the '#' shows any character the call did not
    // write.
    std::vector<wchar_t> buffer(size + 1, L'#');
    const DWORD count = GetPrivateProfileStringW(section, key, def, buffer.data(), size, file.c_str());
    const std::wstring text(buffer.data());
    EXPECT_EQ(count, text.size());
    return text;
}

// UTF-16LE bytes of ASCII text.
std::string Utf16(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

} // namespace

TEST(Profile, WritesUtf16FileWithBomInPlace)
{
    TempDir dir;
    const auto file = dir / "config_img.ini";
    // The file starts as nothing but the UTF-16LE byte-order mark.
    WriteFile(file, "\xFF\xFE");
    const std::wstring path = Wide(file);

    EXPECT_EQ(WritePrivateProfileStringW(L"IMGPARAM", L"dir", L"/home/u/out", path.c_str()), TRUE);
    EXPECT_EQ(WritePrivateProfileStringW(L"IMGPARAM", L"quality", L"90", path.c_str()), TRUE);
    // Writing "DIR" replaces the "dir" line in place and takes the new spelling of the key, so
    // that line stays before quality.
    EXPECT_EQ(WritePrivateProfileStringW(L"IMGPARAM", L"DIR", L"/tmp", path.c_str()), TRUE);
    EXPECT_EQ(ReadFile(file), "\xFF\xFE" + Utf16("[IMGPARAM]\r\nDIR=/tmp\r\nquality=90\r\n"));

    EXPECT_EQ(Get(path, L"imgparam", L"Dir"), L"/tmp");
    EXPECT_EQ(Get(path, L"IMGPARAM", L"QUALITY"), L"90");
}

TEST(Profile, NonAsciiAndSupplementaryCharactersRoundTrip)
{
    TempDir dir;
    const auto file = dir / "a.ini";
    WriteFile(file, "\xFF\xFE");
    const std::wstring path = Wide(file);
    const std::wstring value = L"/home/用户/图片 \U0001F600";
    ASSERT_EQ(WritePrivateProfileStringW(L"节", L"键", value.c_str(), path.c_str()), TRUE);
    EXPECT_EQ(Get(path, L"节", L"键"), value);
    const std::string bytes = ReadFile(file);
    // U+1F600 is stored as the surrogate pair D83D DE00.
    EXPECT_NE(bytes.find(std::string("\x3D\xD8\x00\xDE", 4)), std::string::npos);
}

TEST(Profile, ReadsHandWrittenFiles)
{
    TempDir dir;
    const auto file = dir / "hand.ini";
    // Lines before the first section belong to none, and blanks around keys and values are
    // trimmed. Matching quotes are stripped, while an unmatched quote stays. The first of
    // duplicate keys wins, and a later section with a name already used is not read.
    WriteFile(file, "top=outside\n"
                    "[ Main ]\r\n"
                    "  plain =  value with blanks \t\n"
                    "dq=\"quoted\"\n"
                    "sq='single'\n"
                    "half=\"open\n"
                    "empty=\n"
                    "Dup=first\n"
                    "dup=second\n"
                    "[other]\n"
                    "plain=other section\n"
                    "[MAIN]\n"
                    "late=second section of the same name\n");
    const std::wstring path = Wide(file);
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {L"main", L"plain", L"value with blanks"},
        {L"main", L"dq", L"quoted"},
        {L"main", L"sq", L"single"},
        {L"main", L"half", L"\"open"},
        {L"main", L"empty", L""},
        {L"main", L"dup", L"first"},
        {L"other", L"PLAIN", L"other section"},
        {L"main", L"top", L"<none>"},
        {L"main", L"late", L"<none>"},
        {L"missing", L"plain", L"<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(path, c.section, c.key), c.expected) << c.section << "/" << c.key;

    EXPECT_EQ(Get(Wide(dir / "absent.ini"), L"main", L"plain"), L"<none>");
    // A null default reads as an empty string.
    EXPECT_EQ(Get(path, L"main", L"nokey", nullptr), L"");
}

TEST(Profile, ValuesReadBackExactlyAsWritten)
{
    TempDir dir;
    const auto file = dir / "v.ini";
    WriteFile(file, "\xFF\xFE");
    const std::wstring path = Wide(file);
    const std::vector<std::wstring> values = {
        L"",         L" leading", L"trailing ", L"\tboth\t",        L"\"quoted\"",
        L"'single'", L"\"",       L"a=b=c",     L"[not a section]", std::wstring(1000, L'x'),
    };
    for (const std::wstring& value : values) {
        ASSERT_EQ(WritePrivateProfileStringW(L"s", L"k", value.c_str(), path.c_str()), TRUE);
        // A size of 2000 leaves room for the 1000-character value.
        EXPECT_EQ(Get(path, L"s", L"k", L"<none>", 2000), value);
    }
}

TEST(Profile, CutValueReportsTheCharactersCopied)
{
    TempDir dir;
    const auto file = dir / "cut.ini";
    WriteFile(file, "[s]\nk=abcdef\n");
    const std::wstring path = Wide(file);
    wchar_t buffer[4];
    // A buffer of 4 holds three characters and the NUL, and the call returns 3. A size of 0
    // returns 0, and a default is cut the same way.
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"", buffer, 4, path.c_str()), 3u);
    EXPECT_STREQ(buffer, L"abc");
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"", buffer, 0, path.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"none", L"default", buffer, 4, path.c_str()), 3u);
    EXPECT_STREQ(buffer, L"def");
}

TEST(Profile, AddsKeysToTheirSectionAndKeepsOtherLines)
{
    TempDir dir;
    const auto file = dir / "ansi.ini";
    WriteFile(file, "; note\n[a]\nx=1\n\n[b]\ny=2");
    const std::wstring path = Wide(file);
    EXPECT_EQ(WritePrivateProfileStringW(L"A", L"z", L"3", path.c_str()), TRUE);
    EXPECT_EQ(WritePrivateProfileStringW(L"b", L"w", L"4", path.c_str()), TRUE);
    EXPECT_EQ(WritePrivateProfileStringW(L"c", L"v", L"5", path.c_str()), TRUE);
    EXPECT_EQ(WritePrivateProfileStringW(L"a", L"X", L"9", path.c_str()), TRUE);
    // A file without a byte-order mark stays without one.
    EXPECT_EQ(ReadFile(file), "; note\n[a]\nX=9\nz=3\r\n\n[b]\ny=2\r\nw=4\r\n[c]\r\nv=5\r\n");

    const auto utf8 = dir / "utf8.ini";
    WriteFile(utf8, "\xEF\xBB\xBF[s]\r\nk=旧\r\n");
    EXPECT_EQ(WritePrivateProfileStringW(L"s", L"k", L"新", Wide(utf8).c_str()), TRUE);
    // A file with a UTF-8 byte-order mark keeps the mark and stays UTF-8.
    EXPECT_EQ(ReadFile(utf8), "\xEF\xBB\xBF[s]\r\nk=新\r\n");

    const auto fresh = dir / "new.ini";
    EXPECT_EQ(WritePrivateProfileStringW(L"s", L"k", L"v", Wide(fresh).c_str()), TRUE);
    // A file that did not exist is created without a byte-order mark.
    EXPECT_EQ(ReadFile(fresh), "[s]\r\nk=v\r\n");
}

TEST(Profile, RefusedWritesLeaveTheFileUnchanged)
{
    TempDir dir;
    const auto file = dir / "r.ini";
    const std::string original = "\xFF\xFE" + Utf16("[s]\r\nk=v\r\n");
    WriteFile(file, original);
    const std::wstring path = Wide(file);
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    };
    // Refused are line breaks in any part, a ']' in the section, an '=' in the key, an empty key,
    // a key that looks like a section header, and any null argument; each refusal returns FALSE
    // and leaves every byte of the file as it was.
    const std::vector<Case> cases = {
        {L"s", L"k", L"/out\nk=/elsewhere"}, // a folder name holding a line feed
        {L"s", L"k", L"a\rb"},
        {L"s", L"k\n[t]", L"v"},
        {L"s]\r\n[t", L"k", L"v"},
        {L"s]x", L"k", L"v"},
        {L"s", L"a=b", L"v"},
        {L"s", L"", L"v"},
        {L"s", L"[t]", L"v"},
        {nullptr, L"k", L"v"},
        {L"s", nullptr, L"v"},
        {L"s", L"k", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WritePrivateProfileStringW(c.section, c.key, c.value, path.c_str()), FALSE)
            << (c.key ? c.key : L"null");
        EXPECT_EQ(ReadFile(file), original);
    }
    EXPECT_EQ(Get(path, L"s", L"k"), L"v");

    const std::wstring inMissingFolder = Wide(dir / "missing" / "x.ini");
    EXPECT_EQ(WritePrivateProfileStringW(L"s", L"k", L"v", inMissingFolder.c_str()), FALSE);
}

// The settings folder may hold names someone else planted: a link at the
// file's name is replaced by the new file and its target keeps every byte; a
// folder that is itself a link takes nothing; a pipe neither holds the
// reader up nor is replaced.
TEST(Profile, LinksAreReplacedNeverWrittenThroughAndPipesAreLeftAlone)
{
    TempDir dir;
    const std::string notes = "my notes\n";
    WriteFile(dir / "notes.txt", notes);
    std::filesystem::create_directory(dir / "elsewhere");
    std::filesystem::create_symlink(dir / "notes.txt", dir / "linked.ini");
    std::filesystem::create_symlink(dir / "elsewhere", dir / "linked-folder");
    ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0600), 0);

    // A link at the settings file's name is read as if no file were there.
    EXPECT_EQ(Get(Wide(dir / "linked.ini"), L"s", L"k"), L"<none>") << "a link reads as no file";
    EXPECT_EQ(WritePrivateProfileStringW(L"s", L"k", L"v", Wide(dir / "linked.ini").c_str()), TRUE);
    EXPECT_EQ(ReadFile(dir / "notes.txt"), notes);
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "linked.ini"));
    EXPECT_EQ(ReadFile(dir / "linked.ini"), "[s]\r\nk=v\r\n");

    // A folder reached through a link refuses the write, and its target stays empty.
    EXPECT_EQ(WritePrivateProfileStringW(L"s", L"k", L"v", Wide(dir / "linked-folder" / "x.ini").c_str()), FALSE);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));

    EXPECT_EQ(Get(Wide(dir / "pipe.ini"), L"s", L"k"), L"<none>");
    EXPECT_EQ(WritePrivateProfileStringW(L"s", L"k", L"v", Wide(dir / "pipe.ini").c_str()), FALSE);
    // The pipe refuses the write and stays a pipe, neither waited on nor replaced.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.ini"));

    // Nothing but the settings files is left in the folder.
    std::vector<std::string> names;
    // The listing shows that the writes left no other file behind in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"elsewhere", "linked-folder", "linked.ini", "notes.txt", "pipe.ini"}));
}
