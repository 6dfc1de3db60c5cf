/*
 * Keeps one batch's statistics: tallies by extension, the total, the success and failure counts,
 * and the list of failed paths.
 */
#include "usage/ext_counts.h"

#include "output/path_parts.h"

std::wstring GetPathExt(const std::wstring& path) { return GetFileExt(path); }

std::int32_t CountFileExt(CBatchStatistics& counts, const std::wstring& path)
{
    const std::wstring ext = GetPathExt(path);
    if (!ext.empty())
        ++counts.extCounts[ext];
    return ++counts.total;
}

std::map<std::wstring, std::wstring> FormatExtCounts(const CBatchStatistics& counts)
{
    std::map<std::wstring, std::wstring> texts;
    for (const auto& [ext, count] : counts.extCounts)
        texts[ext] = std::to_wstring(count);
    return texts;
}

void CountSuccess(CBatchStatistics& counts) { ++counts.successCount; }

void CountFailure(CBatchStatistics& counts, const std::wstring& path)
{
    ++counts.failureCount;
    counts.failedFiles.push_back(path);
}
