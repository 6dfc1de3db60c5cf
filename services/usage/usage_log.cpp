/*
 * Gates and delivers usage records through the account manager's log sink. Each entry point first
 * checks the product's log switch. It then serialises a record, or rewrites a JSON text that
 * arrives from a page, and hands the kind and the UTF-16 JSON to the sink when there is one.
 */
#include "usage/usage_log.h"

#include <cwchar>
#include <memory>

#include "account/account_mgr.h"
#include "text/convert.h"
#include "usage/usage_records.h"
#include "json/json_cpp_reader.h"
#include "json/json_writer.h"

namespace {

IBLLAccountLog* LogSink() { return CBLLAccountMgr::GetInstance()->GetLogSink(); }

void HandOver(const std::wstring& kind, const std::wstring& json)
{
    // The sink's answer is not used and nothing is retried.
    if (IBLLAccountLog* sink = LogSink())
        sink->AddRecord(kind.c_str(), json.c_str());
}

// Comments in the text are skipped, not kept with the values.
bool ParseWithoutComments(const std::string& text, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

} // namespace

bool IsUsageLogEnabled()
{
    IBLLAccountProduct* product = CBLLAccountMgr::GetInstance()->GetProductInfo();
    if (product == nullptr)
        return false;
    const wchar_t* value = product->GetLogSwitch();
    // A null switch keeps logging off, as does any text but exactly "1", such as "01" or "true".
    return value != nullptr && std::wcscmp(value, L"1") == 0;
}

void SendUsageLog(const std::wstring& kind, CCodeData& record) { HandOver(kind, record.ToWString()); }

void LogLoadWebPageFail(const std::wstring& url)
{
    if (!IsUsageLogEnabled())
        return;
    CCodeData record = BuildLoadWebPageFailRecord(url);
    SendUsageLog(kUsageKindLoadWebPageFail, record);
}

bool RelayWebUsageLog(const std::wstring& json, bool fillWindow)
{
    if (!IsUsageLogEnabled())
        return false;
    Json::Value root;
    // Text that fails to parse is refused, and so is any root that is not an object, such as an
    // array or a number.
    if (!ParseWithoutComments(UnicodeToUtf8(json), root) || !root.isObject())
        return false;
    std::string kind;
    // The kind must convert to text through `CJsonCppReader::ValueToString`; when it does not,
    // nothing is sent.
    if (!CJsonCppReader::ValueToString(root["log_type"], kind))
        return false;
    Json::Value content = root["log_content"];
    // Only content that is an object or absent gets the default window. Indexing a null jsoncpp
    // value by key turns it into an object, so missing content is sent as {"window":"MainWnd"}.
    if (fillWindow && (content.isObject() || content.isNull())) {
        const Json::Value& window = content["window"];
        if (window.isNull() || (window.isString() && window.asString().empty()))
            content["window"] = "MainWnd";
    }
    HandOver(Utf8ToUnicode(kind), Utf8ToUnicode(WriteJsonText(content, false)));
    return true;
}
