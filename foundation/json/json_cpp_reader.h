#pragma once
// Reads JSON text with jsoncpp's default settings and gives values as plain
// UTF-8 texts.

#include <json/json.h>

#include <map>
#include <memory>
#include <string>

class CJsonCppReader {
public:
    CJsonCppReader();
    virtual ~CJsonCppReader() = default;
    virtual bool Init() { return true; }
    // Drops the parser; GetReader gives null afterwards.
    virtual bool Release();
    virtual void Clear() {}

    Json::CharReader* GetReader() const { return m_parser.get(); }

    // Returns when `value` is an object with the member `key` (UTF-8);
    // otherwise throws std::runtime_error with a UTF-8 "Error:" message.
    static void CheckMember(const Json::Value& value, const std::string& key);

    // The text form of one value: "null", a 32-bit unsigned integer, a real
    // with six significant digits, the string, "1" or "0". Arrays, objects
    // and integers outside 0..4294967295 have none: `text` then holds a
    // marker ("jcr_value_array", "jcr_value_object", "jcr_value_exception",
    // "jcr_value_unknown") and the result is false.
    static bool ValueToString(const Json::Value& value, std::string& text);

    // Stores every member of the JSON object in `text` under its name, in
    // byte order of the names, and stops with false at the first member
    // without a text form. False as well for text that is not JSON or whose
    // root is neither an object nor null.
    static bool ParseToMap(const std::string& text, std::map<std::string, std::string>& members);

private:
    Json::CharReaderBuilder m_builder;
    std::unique_ptr<Json::CharReader> m_parser;
};
