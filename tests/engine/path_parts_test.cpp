/*
 * Checks how a path string is split into folder, file title, extension and path title, and how
 * JoinFolder adds a name to a folder. Each table row feeds one path to the four splitters and
 * prints that path beside any mismatch.
 */
#include <gtest/gtest.h>

#include "output/path_parts.h"

TEST(PathParts, Table)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* title;
        const wchar_t* ext;
        const wchar_t* pathTitle;
    };
    const Case cases[] = {
        {L"/a/b.c.jpg", L"/a/", L"b.c", L"jpg", L"b.c"},
        {L"/a/noext", L"/a/", L"noext", L"", L"noext"},
        {L"b.jpg", L"b.jpg", L"", L"jpg", L"b"},
        {L"/my.photos/IMG", L"/my.photos/", L"IMG", L"", L"IMG"}, // a folder's dot is no extension
        {L"/home/u/.bashrc", L"/home/u/", L".bashrc", L"", L".bashrc"},
        {L"/a/photo.", L"/a/", L"photo", L"", L"photo"},
        {L"/a/B.HEIC", L"/a/", L"B", L"HEIC", L"B"},
        {L"/a/back\\slash.png", L"/a/", L"back\\slash", L"png", L"back\\slash"},
        {L"/a/", L"/a/", L"", L"", L""},
        {L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFolderOfPath(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileTitle(c.path), c.title) << c.path;
        EXPECT_EQ(GetFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(GetPathTitle(c.path), c.pathTitle) << c.path;
    }
    // JoinFolder puts one separator between folder and name, so a root folder of "/" gives "/x"
    // rather than "//x".
    EXPECT_EQ(JoinFolder(L"/out", L"x"), L"/out/x");
    EXPECT_EQ(JoinFolder(L"/", L"x"), L"/x");
}
