/*
 * Builds a usage record as JSON. Texts, objects and arrays for "ext_data" go into a separate
 * builder and numbers into a side map, and `ToString` merges both under "ext_data" before writing
 * compact text.
 */
#include "usage/code_data.h"

#include "text/convert.h"
#include "json/json_writer.h"

void CCodeData::SetExtText(const std::wstring& key, const std::wstring& text)
{
    m_extNumbers.erase(key);
    m_ext.AddString(key, text);
}

void CCodeData::SetExtNumber(const std::wstring& key, std::int64_t number) { m_extNumbers[key] = number; }

void CCodeData::SetExtObject(const std::wstring& key, const CqJsonCpp& object)
{
    m_extNumbers.erase(key);
    m_ext.AddObject(key, object);
}

void CCodeData::SetExtArray(const std::wstring& key, const std::vector<std::wstring>& texts)
{
    m_extNumbers.erase(key);
    m_ext.SetStringArray(key, texts);
}

std::string CCodeData::ToString()
{
    AddObject(L"ext_data", m_ext);
    Json::Value value = BuildValue(*this);
    Json::Value& ext = value["ext_data"];
    // An object without members builds as null.
    if (!ext.isObject())
        ext = Json::Value(Json::objectValue);
    // The numbers are written last, so a number set after a text under the same key replaces that
    // text in the output.
    for (const auto& [key, number] : m_extNumbers)
        ext[UnicodeToUtf8(key)] = Json::Int64(number);
    return WriteJsonText(value, false);
}
