#include "crash/dump_catch_upload.h"

#include "crash/crash_report.h"
#include "http/curl_http_base.h"
#include "text/case.h"
#include "ui/tr_text.h"
#include "win/message_box.h"

namespace {

void ShowBox(const wchar_t* title, const std::wstring& text)
{
    MessageBoxW(nullptr, text.c_str(), TrText(title).c_str(), MB_SYSTEMMODAL);
}

// The report carries the machine code and the user's id: never in the clear.
bool IsHttps(const std::string& url) { return ChangeCaseA(url.substr(0, 8), 1) == "https://"; }

} // namespace

int CBLLDumpCatchUpload::OnDumpCatch(EXCEPTION_POINTERS* info, const char* text)
{
    if (m_reportCount.exchange(1) != 0)
        return 1;
    const std::string url = CrashReportUrl();
    if (url.empty())
        return 1;
    if (!IsHttps(url)) {
        ShowBox(L"错误", TrText(L"崩溃报告未发送：日志服务地址必须以https://开头"));
        return 1;
    }
    CCurlHttpPost post(url, m_transport.connectTimeoutMs, m_transport.timeoutMs);
    post.setCaFile(m_transport.caFile);
    // Encoded, so that no value can add or change a field.
    post.setPostFields(BuildQueryString(CrashReportFields(info, text), 1));
    // The service's answer is never shown: its words would stand in a box
    // of the program's, saying whatever the service likes.
    if (post.doRequest())
        ShowBox(L"提示", TrText(L"崩溃报告已发送"));
    else
        ShowBox(L"错误", post.getErr());
    return 1;
}
