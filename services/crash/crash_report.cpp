/*
 * Turns an exception into a crash report: the exception text, the version, machine code and user
 * id, and the log service's upload address.
 */
#include "crash/crash_report.h"

#include "account/account_mgr.h"
#include "config/service_settings.h"
#include "sys/sys_info.h"
#include "text/convert.h"
#include "text/format.h"
#include "win/utf8.h"

std::string CrashExceptionText(const EXCEPTION_POINTERS* info, const char* text)
{
    if (info == nullptr || info->ExceptionRecord == nullptr)
        return AnsiToUtf8(text != nullptr ? text : "");
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    return win::ToUtf8(FormatWString(
        L"ExceptionCode:0x%08x,ExceptionFlags:0x%08x,SysName:%s,ExceptionAddress:0x%p,NumberParameters:0x%08x\n\n\n",
        record.ExceptionCode, record.ExceptionFlags, CSysInfo::GetOSName().c_str(), record.ExceptionAddress,
        record.NumberParameters));
}

UrlParams CrashReportFields(const EXCEPTION_POINTERS* info, const char* text)
{
    // Every key starts empty, so the form always carries all four, with or without the account
    // bridge.
    UrlParams fields{{"vform", ""}, {"exception", CrashExceptionText(info, text)}, {"uid", ""}, {"mcode", ""}};
    if (!CBLLAccountMgr::Exists())
        return fields;
    CBLLAccountMgr* account = CBLLAccountMgr::GetInstance();
    // Version and machine code come from the same update object, so both stay empty when it is
    // null; the user id is looked up separately.
    if (IBLLAccountUpdate* update = account->GetUpdateInfo()) {
        fields["vform"] = win::ToUtf8(update->GetVersionInfo());
        fields["mcode"] = win::ToUtf8(update->GetMachineCode());
    }
    if (IBLLAccountUser* user = account->GetUserInfo())
        fields["uid"] = win::ToUtf8(user->GetUserId());
    return fields;
}

std::string CrashReportUrl()
{
    const std::wstring& base = GetServiceSettings().logBaseUrl;
    // The file name is appended directly, so the base must end with its own separator.
    return base.empty() ? std::string() : win::ToUtf8(base + L"DoLoadLog.php");
}
