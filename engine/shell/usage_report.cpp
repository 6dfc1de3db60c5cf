/*
 * Routes usage reports to the reporter held in an atomic pointer; each call loads it once, and
 * with none installed nothing is recorded.
 */
#include "shell/usage_report.h"

#include <atomic>

namespace {
std::atomic<IUsageReport*> g_report{nullptr};
}

void SetUsageReport(IUsageReport* report) { g_report.store(report); }

void ReportConvertUsage(const CImgTaskResult& result, const CImgParam& param)
{
    if (IUsageReport* report = g_report.load())
        report->ReportConvertUsage(result, param);
}

std::int32_t CountBatchFileExt(CBatchStatistics& counts, const std::wstring& path)
{
    if (IUsageReport* report = g_report.load())
        return report->CountFileExt(counts, path);
    // Without a reporter the count is returned unchanged.
    return counts.total;
}
