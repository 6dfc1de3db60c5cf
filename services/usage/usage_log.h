#pragma once
// Sending usage records through the account module's log sink. Nothing is
// built or sent unless the account module turns usage logging on.

#include <string>

class CCodeData;

// True exactly when the account module's logging switch reads "1".
bool IsUsageLogEnabled();
// Hands the record, as UTF-16 JSON, to the log sink under its kind. It does
// not look at the switch: the callers below do.
void SendUsageLog(const std::wstring& kind, CCodeData& record);
// Kind "3": a web page that failed to load.
void LogLoadWebPageFail(const std::wstring& url);

// Relays a record that arrives as JSON text {"log_type": kind,
// "log_content": {...}}; with `fillWindow`, an empty or missing "window" of
// the content becomes "MainWnd". True when it was handed over: logging is
// on and the text is such an object.
bool RelayWebUsageLog(const std::wstring& json, bool fillWindow);
