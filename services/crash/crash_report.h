#pragma once
// What a crash report says and where it goes.

#include <string>

#include "modules/crash_module.h"
#include "url/url_code.h"

// The exception text: the record formatted as
// "ExceptionCode:0x%08x,ExceptionFlags:0x%08x,SysName:%s,ExceptionAddress:0x%p,NumberParameters:0x%08x\n\n\n"
// when there is one, else `text` read in the system code page; UTF-8.
std::string CrashExceptionText(const EXCEPTION_POINTERS* info, const char* text);

// The form: "vform" and "mcode" (the running version's information and the
// machine code), "uid" (the signed-in user, or empty) and "exception". The
// account values come from the account bridge only while it exists: after
// shutdown has deleted it they stay empty rather than load the module again.
UrlParams CrashReportFields(const EXCEPTION_POINTERS* info, const char* text);

// The log service's "DoLoadLog.php"; empty when no log address is set.
std::string CrashReportUrl();
