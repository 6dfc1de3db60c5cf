#include "crash/dump_catch_upload.h"

#include "crash/crash_report.h"
#include "http/curl_http_base.h"
#include "win/message_box.h"
#include "win/utf8.h"

int CBLLDumpCatchUpload::OnDumpCatch(EXCEPTION_POINTERS* info, const char* text)
{
    if (m_reportCount.exchange(1) != 0)
        return 1;
    const std::string url = CrashReportUrl();
    if (url.empty())
        return 1;
    CCurlHttpPost post(url, m_transport.connectTimeoutMs, m_transport.timeoutMs);
    post.setCaFile(m_transport.caFile);
    // Encoded, so that no value can add or change a field.
    post.setPostFields(BuildQueryString(CrashReportFields(info, text), 1));
    if (post.doRequest())
        MessageBoxW(nullptr, win::FromUtf8(std::string_view(post.response(), post.responseLength())).c_str(), L"提示",
                    MB_SYSTEMMODAL);
    else
        MessageBoxW(nullptr, post.getErr(), L"错误", MB_SYSTEMMODAL);
    return 1;
}
