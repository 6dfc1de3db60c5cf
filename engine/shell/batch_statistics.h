#pragma once
// The figures of one batch kept for the usage statistics: converted or failed
// files by extension, and the failed files. Cleared when a batch starts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CBatchStatistics {
    std::map<std::wstring, std::int32_t> extCounts; // extension as written, case kept
    std::int32_t total = 0;
    std::int32_t successCount = 0;
    std::int32_t failureCount = 0;
    std::vector<std::wstring> failedFiles;
};
