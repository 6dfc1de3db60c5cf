/*
 * Wraps jsoncpp parsing and turns single JSON values into text. The instance holds a builder and a
 * parser made from it; the static helpers ParseToMap and ValueToString do not use that parser, and
 * ParseToMap makes its own.
 */
#include "json/json_cpp_reader.h"

#include <boost/format.hpp>

#include <stdexcept>

#include "text/convert.h"
#include "text/format.h"

namespace {

template <typename T>
std::string Text(const T& value)
{
    // Streams the value through boost::format, so a bool prints as 1 or 0 and a double with the
    // stream's default six significant digits.
    return (boost::format("%1%") % value).str();
}

} // namespace

// m_builder is declared before m_parser, so it is constructed first and newCharReader can be
// called on it here.
CJsonCppReader::CJsonCppReader() : m_parser(m_builder.newCharReader()) {}

bool CJsonCppReader::Release()
{
    m_parser.reset();
    return true;
}

void CJsonCppReader::CheckMember(const Json::Value& value, const std::string& key)
{
    if (!value.isObject())
        throw std::runtime_error(UnicodeToUtf8(L"Error:json 不是对象"));
    if (!value.isMember(key)) {
        const std::wstring message = FormatWString(L"Error:json对象key不存在\r\n%s", Utf8ToUnicode(key).c_str());
        throw std::runtime_error(UnicodeToUtf8(message));
    }
}

bool CJsonCppReader::ValueToString(const Json::Value& value, std::string& text)
{
    try {
        switch (value.type()) {
        case Json::nullValue:
            text = Text("null");
            return true;
        case Json::intValue:
        case Json::uintValue:
            // asUInt throws for a value such as -5 or one above 4294967295; the catch below turns
            // that into the exception marker.
            text = Text(value.asUInt());
            return true;
        case Json::realValue:
            text = Text(value.asDouble());
            return true;
        case Json::stringValue:
            text = Text(value.asString());
            return true;
        case Json::booleanValue:
            text = Text(value.asBool());
            return true;
        case Json::arrayValue:
            text = "jcr_value_array";
            return false;
        case Json::objectValue:
            text = "jcr_value_object";
            return false;
        }
    } catch (const std::exception&) {
        text = "jcr_value_exception";
        return false;
    }
    text = "jcr_value_unknown";
    return false;
}

bool CJsonCppReader::ParseToMap(const std::string& text, std::map<std::string, std::string>& members)
{
    const Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!parser->parse(text.data(), text.data() + text.size(), &root, &errors))
            return false;
    } catch (const Json::Exception&) {
        return false; // nesting beyond jsoncpp's stack limit is thrown, not reported
    }
    // Only an object (or null) has members to list; jsoncpp throws for others.
    if (!root.isObject() && !root.isNull())
        return false;
    // A null root has no member names, so it gives true and adds nothing. Members stored before a
    // failing one stay in the map, and an existing entry of the same name is overwritten.
    for (const std::string& name : root.getMemberNames()) {
        std::string member;
        if (!ValueToString(root[name], member))
            return false;
        members[name] = member;
    }
    return true;
}
