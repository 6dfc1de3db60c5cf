#include <gtest/gtest.h>

#include "job/task_result.h"
#include "params/img_param.h"
#include "temp_dir.h"
#include "usage/usage_records.h"

namespace {

class UsageRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.Put("photo.HEIC", std::string(1536, 'h'));
        m_dir.Put("photo.jpg", std::string(2048, 'j'));
        m_dir.Put("empty.PNG", "");
        m_dir.Put("folder.d/keep", "x");
    }
    TempDir m_dir;
};

TEST_F(UsageRecords, FileSizeComesFromTheFileAndIsZeroWithoutOne)
{
    EXPECT_EQ(GetFileSize64(m_dir.W("photo.HEIC")), 1536);
    EXPECT_EQ(GetFileSize64(m_dir.W("empty.PNG")), 0);
    EXPECT_EQ(GetFileSize64(m_dir.W("missing.jpg")), 0);
    EXPECT_EQ(GetFileSize64(m_dir.W("folder.d")), 0);
    EXPECT_EQ(GetFileSize64(L""), 0);
}

TEST_F(UsageRecords, ConvertedFileRecordIsExact)
{
    struct Case {
        const char* name;
        std::wstring source, output;
        int status;
        std::wstring format;
        int ratio, quality, dpi;
        std::string expected;
    } cases[] = {
        {"the export side describes the file written, not the source again", m_dir.W("photo.HEIC"),
         m_dir.W("photo.jpg"), IMG_RESULT_CONVERTED, L"JPG", 50, 90, -1,
         R"({"button":"","ext_data":{"export_picture_parameter":{"format":"jpg","size":"2.00KB"},)"
         R"("function_module":"picture_transfer","import_picture_parameter":{"format":"heic","size":"1.50KB"},)"
         R"("result":"1","transfer_picture_parameter":{"dpi":"不修改","format":"jpg","quality":"90%","ratio":"50%"}},)"
         R"("type":"process","window":""})"},
        {"a missing file without extension, an empty file, a dpi and a failure", m_dir.W("gone.b/missing"),
         m_dir.W("empty.PNG"), IMG_RESULT_FAILED, L"PNG", 100, 100, 300,
         R"({"button":"","ext_data":{"export_picture_parameter":{"format":"png","size":"0.00B"},)"
         R"("function_module":"picture_transfer","import_picture_parameter":{"format":"","size":"0.00B"},)"
         R"("result":"0","transfer_picture_parameter":{"dpi":"300dpi","format":"png","quality":"100%","ratio":"100%"}},)"
         R"("type":"process","window":""})"},
    };
    for (const auto& c : cases) {
        CImgTaskResult result;
        result.m_sourcePath = c.source;
        result.m_outputPath = c.output;
        result.m_status = c.status;
        CImgParam param;
        param.m_formatName = c.format;
        param.m_resolution = c.ratio;
        param.m_quality = c.quality;
        param.m_dpi = c.dpi;
        EXPECT_EQ(BuildConvertUsageRecord(result, param).ToString(), c.expected) << c.name;
    }
}

TEST(UsageRecordsPage, PageFailRecordCarriesTheAddressInBase64WithoutUserParts)
{
    struct Case {
        std::wstring url;
        std::string base64; // of the address as it is sent
    } cases[] = {
        // "https://例子.测试/页面/登录" as UTF-8.
        {L"https://例子.测试/页面/登录", "aHR0cHM6Ly/kvovlrZAu5rWL6K+VL+mhtemdoi/nmbvlvZU="},
        // The query (which carries the user's id), the fragment and the user
        // part are left out: "https://host/Index/UserLogin/DoMergeLogin".
        {LR"(https://host/Index/UserLogin/DoMergeLogin?{"u_id":"u-4711","theme":"default","dev":"soui"})",
         "aHR0cHM6Ly9ob3N0L0luZGV4L1VzZXJMb2dpbi9Eb01lcmdlTG9naW4="},
        {L"https://me:token@host/Index/UserLogin/DoMergeLogin#u-4711",
         "aHR0cHM6Ly9ob3N0L0luZGV4L1VzZXJMb2dpbi9Eb01lcmdlTG9naW4="},
        {L"", ""},
    };
    for (const auto& c : cases) {
        const std::string expected = R"({"button":"","ext_data":{"describe":"load_web_page_fail","url":")" + c.base64 +
                                     R"("},"type":"process","window":""})";
        EXPECT_EQ(BuildLoadWebPageFailRecord(c.url).ToString(), expected);
    }
}

} // namespace
