#include <gtest/gtest.h>

#include "usage/ext_counts.h"

namespace {

TEST(PathExt, TextAfterTheLastDotOfTheFileName)
{
    struct Case {
        std::wstring path, ext;
    } cases[] = {
        {L"", L""},
        {L"/home/u/photo", L""},
        {L"/home/u/file.HEIC", L"HEIC"}, // case kept
        {L"/home/u/.hidden", L""},       // a hidden name has no extension
        {L"/home/u/file.", L""},
        {L"/home/u/t.tar.gz", L"gz"},
        {L"photo.jpg", L"jpg"},
        // A dot in a folder name is no extension.
        {L"/a.b/photo", L""},
        {L"/a.b/", L""},
        // A backslash is part of a name.
        {L"/a.b\\photo", L"b\\photo"},
        {L"/a/b.c\\", L"c\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPathExt(c.path), c.ext) << c.path;
}

TEST(PathExt, CountsByExtensionWithCaseKeptAndEveryFileInTheTotal)
{
    CBatchStatistics counts;
    struct Step {
        std::wstring path;
        std::int32_t total;
    } steps[] = {
        {L"/x/photo", 1},   // no extension: only the total
        {L"/a.b/photo", 2}, // the folder's dot is not counted
        {L"/p/a.JPG", 3},   {L"/p/b.jpg", 4}, {L"/p/c.jpg", 5}, {L"/p/d.", 6},
    };
    for (const auto& s : steps)
        EXPECT_EQ(CountFileExt(counts, s.path), s.total) << s.path;
    const std::map<std::wstring, std::int32_t> expected{{L"JPG", 1}, {L"jpg", 2}};
    EXPECT_EQ(counts.extCounts, expected);
    EXPECT_EQ(counts.total, 6);
    const std::map<std::wstring, std::wstring> texts{{L"JPG", L"1"}, {L"jpg", L"2"}};
    EXPECT_EQ(FormatExtCounts(counts), texts);
}

TEST(PathExt, SuccessesAndFailuresAreKeptApart)
{
    CBatchStatistics counts;
    CountSuccess(counts);
    CountFailure(counts, L"/p/bad.heic");
    CountFailure(counts, L"/p/worse.heic");
    EXPECT_EQ(counts.successCount, 1);
    EXPECT_EQ(counts.failureCount, 2);
    EXPECT_EQ(counts.failedFiles, (std::vector<std::wstring>{L"/p/bad.heic", L"/p/worse.heic"}));
    EXPECT_EQ(counts.total, 0);
}

} // namespace
