/*
 * Adapts the usage log to the engine's `IUsageReport` interface through one static instance, which
 * `SetUsageReport` registers and clears.
 */
#include "usage/usage_reporter.h"

#include "shell/usage_report.h"
#include "usage/ext_counts.h"
#include "usage/usage_log.h"
#include "usage/usage_records.h"

namespace {

class CUsageReport final : public IUsageReport {
public:
    void ReportConvertUsage(const CImgTaskResult& result, const CImgParam& param) override
    {
        // The switch is checked before the record is built, so with logging off no file size is
        // read from disk.
        if (!IsUsageLogEnabled())
            return;
        CCodeData record = BuildConvertUsageRecord(result, param);
        SendUsageLog(kUsageKindConvert, record);
    }

    std::int32_t CountFileExt(CBatchStatistics& counts, const std::wstring& path) override
    {
        return ::CountFileExt(counts, path);
    }
};

CUsageReport g_usageReport;

} // namespace

void InstallUsageReport() { SetUsageReport(&g_usageReport); }

void UninstallUsageReport() { SetUsageReport(nullptr); }
