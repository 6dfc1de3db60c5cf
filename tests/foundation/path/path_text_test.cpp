#include <gtest/gtest.h>

#include <unistd.h>

#include "env_override.h"
#include "path/path_append_name.h"
#include "path/path_text.h"
#include "temp_dir.h"
#include "text/convert.h"

namespace {

std::wstring Cwd()
{
    char buffer[4096];
    return Utf8ToUnicode(std::string(::getcwd(buffer, sizeof buffer)));
}

} // namespace

TEST(PathText, SeparatorsAndKeys)
{
    struct Case {
        std::wstring in, addSlash, removed, key;
    } cases[] = {
        {L"", L"", L"", L""},
        {L"/a", L"/a/", L"/a", L"/a"},
        {L"/a/", L"/a/", L"/a", L"/a"},
        {L"/a//", L"/a//", L"/a/", L"/a/"},                // only one separator goes
        {L"/", L"/", L"", L"/"},                           // the root keeps its key
        {L"C:\\x\\", L"C:\\x\\/", L"C:\\x\\", L"C:\\x\\"}, // a backslash is part of a name
    };
    for (const auto& c : cases) {
        std::wstring s = c.in;
        AddSlash(s);
        EXPECT_EQ(s, c.addSlash) << c.in;
        s = c.in;
        AddBackslash(s);
        EXPECT_EQ(s, c.addSlash) << c.in;
        EXPECT_EQ(RemoveTrailingSlash(c.in), c.removed) << c.in;
        EXPECT_EQ(NormalizePathKey(c.in), c.key) << c.in;
        s = c.in;
        NormalizePathSlashes(s);
        EXPECT_EQ(s, c.in);
        EXPECT_EQ(ToForwardSlashes(c.in), c.in);
    }
    EXPECT_FALSE(IsSamePath(L"", L""));
    EXPECT_TRUE(IsSamePath(L"/Photos/", L"/Photos"));
    EXPECT_FALSE(IsSamePath(L"/Photos", L"/photos")); // names are case-sensitive
}

TEST(PathText, FullPathIsLexicalAndAbsolute)
{
    struct Case {
        const wchar_t* in;
        std::wstring out;
    } cases[] = {
        {L"/a/./b/../c", L"/a/c"}, {L"/a/b/", L"/a/b/"}, {L"//a//b", L"/a/b"}, {L"/..", L"/"},
        {L"/a/..", L"/"},          {L"/a/b/..", L"/a"},
    };
    for (const auto& c : cases) {
        std::wstring out = L"junk";
        EXPECT_TRUE(GetFullPath(c.in, out)) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    std::wstring out;
    EXPECT_TRUE(GetFullPath(L"x/./y", out));
    EXPECT_EQ(out, Cwd() + L"/x/y");

    // Failures are reported, with an empty result.
    out = L"junk";
    EXPECT_FALSE(GetFullPath(L"", out));
    EXPECT_EQ(out, L"");
    EXPECT_FALSE(GetFullPath(nullptr, out));
    const std::wstring tooLong = L"/" + std::wstring(5000, L'a');
    EXPECT_FALSE(GetFullPath(tooLong.c_str(), out));
    EXPECT_EQ(out, L"");
}

TEST(PathText, SplitPathEx)
{
    TempDir tmp;
    std::filesystem::create_directory(tmp / "Photos");
    const std::wstring photos = tmp.W("Photos");
    const std::wstring photosRel = photos.substr(1) + L"/";

    struct Case {
        std::wstring path;
        std::wstring drive, folder, title, ext, last, folderPath;
    } cases[] = {
        // An existing folder splits into a folder and no title.
        {photos, L"/", photosRel, L"", L"", L"Photos", photos + L"/"},
        {L"/x.jpg", L"/", L"", L"x", L".jpg", L"", L"/"},
        {L"/photos/2023/a.b.jpg", L"/", L"photos/2023/", L"a.b", L".jpg", L"2023", L"/photos/2023/"},
        {L"/p/.jpg", L"/", L"p/", L".jpg", L"", L"p", L"/p/"}, // a hidden name, no extension
        {L"/p/q/../name", L"/", L"p/", L"name", L"", L"p", L"/p/"},
        {L"/p/a b/x.y z", L"/", L"p/a b/", L"x", L".y z", L"a b", L"/p/a b/"},
    };
    for (const auto& c : cases) {
        std::wstring d, f, t, e, l, fp;
        ASSERT_TRUE(SplitPathEx(c.path.c_str(), d, f, t, e, l, fp)) << c.path;
        EXPECT_EQ(d, c.drive) << c.path;
        EXPECT_EQ(f, c.folder) << c.path;
        EXPECT_EQ(t, c.title) << c.path;
        EXPECT_EQ(e, c.ext) << c.path;
        EXPECT_EQ(l, c.last) << c.path;
        EXPECT_EQ(fp, c.folderPath) << c.path;
    }
    std::wstring d = L"x", f = L"x", t = L"x", e = L"x", l = L"x", fp = L"x";
    EXPECT_TRUE(SplitPathEx(nullptr, d, f, t, e, l, fp));
    EXPECT_EQ(d + f + t + e + l + fp, L"");
    const std::wstring longTitle = L"/p/" + std::wstring(300, L'n') + L".jpg";
    EXPECT_FALSE(SplitPathEx(longTitle.c_str(), d, f, t, e, l, fp));

    EXPECT_EQ(ReplaceFileExtension(L"/p/a.heic", L"_1.jpg"), L"/p/a_1.jpg");
}

// Every extension the program reads comes from this one rule; callers that
// disagreed once named "/my.photos/IMG" a "photos/IMG" file and ".bashrc" a
// "bashrc" file.
TEST(PathText, OneExtensionRule)
{
    struct Case {
        std::wstring path, ext; // GetPathExtension: with its dot
    } cases[] = {
        {L"/a/b.txt", L".txt"},
        {L"/a/t.tar.gz", L".gz"}, // only the last dot
        {L"/a/B.HEIC", L".HEIC"}, // case kept
        {L"/a/noext", L""},
        {L"noext", L""},
        {L"photo.jpg", L".jpg"},  // no folder at all
        {L"/my.photos/IMG", L""}, // a dot in a folder's name
        {L"/my.photos/IMG.jpg", L".jpg"},
        {L"/x.y/", L""},           // a folder path: no name
        {L"/home/u/.bashrc", L""}, // a hidden file's leading dot
        {L".bashrc", L""},
        {L"/home/u/.photo.HEIC", L".HEIC"}, // a hidden file with an extension
        {L"/a/photo.", L"."},               // a trailing dot: an empty extension
        {L"/a/photo..", L"."},
        {L"/a/.", L""},
        {L"/a/..", L""},
        {L"/a/b c.x y", L".x y"},         // blanks are part of names
        {L"/a/back\\slash.png", L".png"}, // a backslash is a name's character,
        {L"/a.b\\photo", L".b\\photo"},   // not a separator
        {L"", L""},
        {L"/", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPathExtension(c.path), c.ext) << c.path;
        const std::size_t dot = FindExtensionDot(c.path);
        EXPECT_EQ(dot == std::wstring::npos ? std::wstring() : c.path.substr(dot), c.ext) << c.path;
    }
}

TEST(PathText, NamesAndFolders)
{
    TempDir tmp;
    struct Case {
        std::wstring path, name;
    } cases[] = {
        {L"/a/b.txt", L"b.txt"},
        {L"/a/dir/", L"dir/"},
        {L"a.b c", L"a.b c"},
        {L"/x.y/z", L"z"},
        {L"", L""},
        {L"/", L"/"},
        {L"/a/.hidden", L".hidden"},
        {L"/a/t.tar.gz", L"t.tar.gz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPathFileName(c.path), c.name) << c.path;

    struct FolderCase {
        std::wstring path, folder;
    } folders[] = {
        {L"a.b", L"a.b"},   // under 4 characters: as it is
        {tmp.W(), tmp.W()}, // an existing folder: no separator added
        {L"/a/b/c.txt", L"/a/b/"}, {L"/c.txt", L"/"}, {L"name.txt", L""},
    };
    for (const auto& c : folders)
        EXPECT_EQ(GetFileFolder(c.path), c.folder) << c.path;
}

TEST(PathText, PathAppendName)
{
    std::wstring out;
    const std::wstring initial = Cwd();
    ASSERT_TRUE(PathAppendName(L"/Photos/IMG_1.heic", L"_small", 1, out)); // fixes the initial folder
    EXPECT_EQ(out, L"/Photos/IMG_1_small.heic");

    struct Case {
        std::wstring path;
        std::uint32_t type;
        std::wstring out;
    } cases[] = {
        {L"/Photos/IMG_1.heic", 0, L"/Photos/_smallIMG_1.heic"},
        {L"/Photos/IMG_1.heic", 2, L"/Photos/_smallIMG_1_small.heic"},
        {L"/Photos/IMG_1.heic//", 1, L"/Photos/IMG_1_small.heic"},
        {L"/照片/图.heic", 1, L"/照片/图_small.heic"},
        {L"/Photos/.jpg", 1, L"/Photos/.jpg_small"}, // a hidden name has no extension
        {L"/Photos/.IMG_1.heic", 1, L"/Photos/.IMG_1_small.heic"},
        {L"/my.photos/IMG", 1, L"/my.photos/IMG_small"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(PathAppendName(c.path, L"_small", c.type, out)) << c.path;
        EXPECT_EQ(out, c.out) << c.path;
    }

    EXPECT_FALSE(PathAppendName(L"/Photos/IMG_1.heic", L"_small", 3, out));
    EXPECT_EQ(out, L"PathAppendName->未知路径操作类型,3");

    // A relative path resolves against the folder current at the first call.
    TempDir tmp;
    ASSERT_EQ(::chdir(tmp.Path().c_str()), 0);
    const bool ok = PathAppendName(L"sub/a.png", L"_x", 1, out);
    ASSERT_EQ(::chdir(UnicodeToUtf8(initial).c_str()), 0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(out, initial + L"/sub/a_x.png");
}
