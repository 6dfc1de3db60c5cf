#pragma once
// The usage log of converted files, kept by the service modules. Until they
// install a reporter (and whenever usage logging is off) a report does nothing.

#include <cstdint>
#include <string>

#include "shell/batch_statistics.h"

class CImgParam;
class CImgTaskResult;

class IUsageReport {
public:
    virtual ~IUsageReport() = default;
    // Records one conversion; must not keep the result.
    virtual void ReportConvertUsage(const CImgTaskResult& result, const CImgParam& param) = 0;
    // Counts one finished file by its extension; returns the new total.
    virtual std::int32_t CountFileExt(CBatchStatistics& counts, const std::wstring& path) = 0;
};

// Installs a reporter (null: reports do nothing); the caller keeps it alive.
void SetUsageReport(IUsageReport* report);
void ReportConvertUsage(const CImgTaskResult& result, const CImgParam& param);
// The installed reporter's count; without one nothing is counted.
std::int32_t CountBatchFileExt(CBatchStatistics& counts, const std::wstring& path);
