// The usage log through the real account bridge, which loads the test
// account module built beside this program.

#include <gtest/gtest.h>

#include "account/account_mgr.h"
#include "codec/base64_ex.h"
#include "job/task_result.h"
#include "params/img_param.h"
#include "shell/usage_report.h"
#include "temp_dir.h"
#include "text/convert.h"
#include "usage/usage_log.h"
#include "usage/usage_reporter.h"
#include "usage_stand_in.h"

namespace {

using Records = std::vector<std::pair<std::wstring, std::wstring>>;

class UsageLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(CBLLAccountMgr::GetInstance()->GetLogSink(), nullptr);
        m_module.SetLogSwitch(L"1");
        m_module.Clear();
        InstallUsageReport();
        m_dir.Put("a.heic", std::string(10, 'a'));
        m_dir.Put("a.jpg", std::string(20, 'b'));
    }
    void TearDown() override
    {
        UninstallUsageReport();
        m_module.SetLogSwitch(L"0");
    }

    // One event of each way in: a converted file as the engine reports it,
    // a page that failed to load, and a relayed record.
    void SendOneOfEach()
    {
        CImgTaskResult result;
        result.m_sourcePath = m_dir.W("a.heic");
        result.m_outputPath = m_dir.W("a.jpg");
        result.m_status = IMG_RESULT_CONVERTED;
        ReportConvertUsage(result, CImgParam());
        LogLoadWebPageFail(L"https://host/page");
        RelayWebUsageLog(LR"({"log_type":"5","log_content":{"button":"ok"}})", false);
    }

    UsageStandIn m_module;
    TempDir m_dir;
};

TEST_F(UsageLog, NothingIsSentUnlessTheSwitchReadsExactlyOne)
{
    struct Case {
        const wchar_t* value;
        bool sends;
    } cases[] = {
        {L"0", false},    {L"", false},   {L"1 ", false},   {L" 1", false},
        {L"true", false}, {L"11", false}, {nullptr, false}, {L"1", true},
    };
    for (const auto& c : cases) {
        const std::wstring shown = c.value != nullptr ? c.value : L"(null)";
        m_module.SetLogSwitch(c.value);
        m_module.Clear();
        EXPECT_EQ(IsUsageLogEnabled(), c.sends) << shown;
        SendOneOfEach();
        const Records records = m_module.Records();
        if (!c.sends) {
            EXPECT_TRUE(records.empty()) << shown;
            continue;
        }
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0].first, L"1");
        EXPECT_EQ(
            records[0].second,
            L"{\"button\":\"\",\"ext_data\":{\"export_picture_parameter\":{\"format\":\"jpg\",\"size\":\"20.00B\"},"
            L"\"function_module\":\"picture_transfer\",\"import_picture_parameter\":{\"format\":\"heic\",\"size\":"
            L"\"10.00B\"},\"result\":\"1\",\"transfer_picture_parameter\":{\"dpi\":\"不修改\",\"format\":\"jpg\","
            L"\"quality\":\"100%\",\"ratio\":\"100%\"}},\"type\":\"process\",\"window\":\"\"}");
        EXPECT_EQ(records[1].first, L"3");
        EXPECT_EQ(records[1].second, L"{\"button\":\"\",\"ext_data\":{\"describe\":\"load_web_page_fail\",\"url\":"
                                     L"\"aHR0cHM6Ly9ob3N0L3BhZ2U=\"},\"type\":\"process\",\"window\":\"\"}");
        EXPECT_EQ(records[2], (std::pair<std::wstring, std::wstring>{L"5", L"{\"button\":\"ok\"}"}));
    }
}

TEST_F(UsageLog, NoUserIdReachesTheLog)
{
    // The module has a signed-in user "u-4711"; the page address carries the
    // id in its query, as the account pages' addresses do.
    LogLoadWebPageFail(LR"(https://host/Index/UserLogin/UserCenterNew?{"u_id":"u-4711","theme":"default"})");
    SendOneOfEach();
    const Records records = m_module.Records();
    ASSERT_EQ(records.size(), 4u);
    for (const auto& [kind, json] : records) {
        EXPECT_EQ(json.find(L"u-4711"), std::wstring::npos) << json;
        const std::size_t url = json.find(L"\"url\":\"");
        if (url == std::wstring::npos)
            continue;
        const std::size_t start = url + 7;
        const std::string encoded = UnicodeToUtf8(json.substr(start, json.find(L'"', start) - start));
        const std::string address = CBase64Ex().Decode(encoded.data(), static_cast<std::uint32_t>(encoded.size()));
        EXPECT_EQ(address.find("u-4711"), std::string::npos) << address;
        EXPECT_EQ(address.find("https://host/"), 0u) << address;
    }
}

TEST_F(UsageLog, RelayFillsTheWindowAndDropsWhatDoesNotParse)
{
    struct Case {
        std::wstring json;
        bool fillWindow;
        bool sent;
        std::wstring kind, content;
    } cases[] = {
        {LR"({"log_type":"2","log_content":{"window":"","b":"x"}})", true, true, L"2",
         LR"({"b":"x","window":"MainWnd"})"},
        {LR"({"log_type":"2","log_content":{"b":"x"}})", true, true, L"2", LR"({"b":"x","window":"MainWnd"})"},
        {LR"({"log_type":"2","log_content":{"window":"Other"}})", true, true, L"2", LR"({"window":"Other"})"},
        {LR"({"log_type":"2","log_content":{"window":""}})", false, true, L"2", LR"({"window":""})"},
        {LR"({"log_type":7,"log_content":{"n":1,"s":"中文"}})", false, true, L"7", LR"({"n":1,"s":"中文"})"},
        {LR"({"log_type":"2", /* skipped */ "log_content":{}} // note)", false, true, L"2", L"{}"},
        {LR"({"log_type":"2","log_content":)", true, false, L"", L""},
        {LR"(["log_type","2"])", true, false, L"", L""},
        {LR"({"log_type":{},"log_content":{}})", true, false, L"", L""},
    };
    for (const auto& c : cases) {
        m_module.Clear();
        EXPECT_EQ(RelayWebUsageLog(c.json, c.fillWindow), c.sent) << c.json;
        const Records records = m_module.Records();
        if (!c.sent) {
            EXPECT_TRUE(records.empty()) << c.json;
            continue;
        }
        ASSERT_EQ(records.size(), 1u) << c.json;
        EXPECT_EQ(records[0].first, c.kind) << c.json;
        EXPECT_EQ(records[0].second, c.content) << c.json;
    }
}

TEST_F(UsageLog, TheInstalledReporterCountsFinishedFilesForTheEngine)
{
    CBatchStatistics counts;
    EXPECT_EQ(CountBatchFileExt(counts, L"/p/a.HEIC"), 1);
    EXPECT_EQ(CountBatchFileExt(counts, L"/p.d/b"), 2);
    EXPECT_EQ(counts.extCounts, (std::map<std::wstring, std::int32_t>{{L"HEIC", 1}}));

    UninstallUsageReport();
    EXPECT_EQ(CountBatchFileExt(counts, L"/p/c.jpg"), 2);
    SendOneOfEach();
    // The relay goes straight to the log; the engine's report needs the reporter.
    const Records records = m_module.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, L"3");
    EXPECT_EQ(records[1].first, L"5");
}

} // namespace
