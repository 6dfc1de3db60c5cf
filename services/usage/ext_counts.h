#pragma once
// The extension of a file path and the per-batch counts of finished files
// by extension (the engine's batch statistics).

#include <cstdint>
#include <map>
#include <string>

#include "shell/batch_statistics.h"

// The file name's extension as GetFileExt gives it: case kept; empty when
// there is none, when the path ends in '.', for a hidden name such as
// ".bashrc" and when the last '.' belongs to a folder ("/a.b/photo").
std::wstring GetPathExt(const std::wstring& path);

// Adds one to the path's extension (when it has one) and to the total;
// returns the new total.
std::int32_t CountFileExt(CBatchStatistics& counts, const std::wstring& path);

// The counts by extension, written in decimal.
std::map<std::wstring, std::wstring> FormatExtCounts(const CBatchStatistics& counts);
void CountSuccess(CBatchStatistics& counts);
void CountFailure(CBatchStatistics& counts, const std::wstring& path);
