/*
 * Assembles the usage records the program sends. Each one starts as a "process" record and then
 * gets its "ext_data" fields. File parameters come from the path's extension and its size on disk,
 * and conversion parameters are written as percentage and dpi texts.
 */
#include "usage/usage_records.h"

#include <sys/stat.h>

#include <algorithm>

#include "codec/base64_ex.h"
#include "job/task_result.h"
#include "params/img_param.h"
#include "record/figure_texts.h"
#include "text/case.h"
#include "text/convert.h"
#include "text/format.h"
#include "url/url_private_parts.h"
#include "usage/ext_counts.h"
#include "win/utf8.h"

namespace {

constexpr std::uint8_t kLowerCase = 1;

// A record of the kind every event of this program sends: no window or
// button, type "process".
CCodeData ProcessRecord()
{
    CCodeData record;
    record.SetWindow(L"");
    record.SetButton(L"");
    record.SetType(L"process");
    return record;
}

} // namespace

std::int64_t GetFileSize64(const std::wstring& path)
{
    struct stat info {};
    // Anything but an existing regular file, including a folder or an empty path, counts as size
    // 0. The wide path is converted to UTF-8 for `stat`.
    if (path.empty() || ::stat(win::ToUtf8(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<std::int64_t>(info.st_size);
}

CqJsonCpp BuildFileUsageParam(const std::wstring& path)
{
    CqJsonCpp object;
    object.AddString(L"format", ChangeCaseW(GetPathExt(path), kLowerCase));
    // A missing file is therefore reported with the size text that `FormatFileSize` gives for 0.
    object.AddString(L"size", FormatFileSize(static_cast<std::uint64_t>(GetFileSize64(path))));
    return object;
}

CqJsonCpp BuildTransferUsageParam(const CImgParam& param)
{
    CqJsonCpp object;
    object.AddString(L"format", ChangeCaseW(param.m_formatName, kLowerCase));
    // "%%" writes a literal percent sign: a resolution of 50 gives "50%".
    object.AddString(L"ratio", FormatWString(L"%d%%", param.m_resolution));
    object.AddString(L"quality", FormatWString(L"%d%%", param.m_quality));
    // A negative dpi is written as a fixed text instead of a number; otherwise 300 gives "300dpi".
    object.AddString(L"dpi", param.m_dpi < 0 ? std::wstring(L"不修改") : FormatWString(L"%ddpi", param.m_dpi));
    return object;
}

CCodeData BuildConvertUsageRecord(const CImgTaskResult& result, const CImgParam& param)
{
    CCodeData record = ProcessRecord();
    record.SetExtText(L"function_module", L"picture_transfer");
    record.SetExtObject(L"import_picture_parameter", BuildFileUsageParam(result.m_sourcePath));
    record.SetExtObject(L"export_picture_parameter", BuildFileUsageParam(result.m_outputPath));
    record.SetExtObject(L"transfer_picture_parameter", BuildTransferUsageParam(param));
    // Any status other than `IMG_RESULT_CONVERTED` reports "0".
    record.SetExtText(L"result", result.m_status == IMG_RESULT_CONVERTED ? L"1" : L"0");
    return record;
}

CCodeData BuildLoadWebPageFailRecord(const std::wstring& url)
{
    // Base64 is taken over the UTF-8 bytes of the stripped address, not over its UTF-16 text.
    const std::string bytes = UnicodeToUtf8(UrlWithoutPrivateParts(url));
    CCodeData record = ProcessRecord();
    record.SetExtText(L"describe", L"load_web_page_fail");
    record.SetExtText(L"url", CBase64Ex::EncodeW(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    return record;
}
