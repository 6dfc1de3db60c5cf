/*
 * Collects a JSON object in four ordered maps keyed by wide names (texts, text lists, nested
 * objects and lists of objects), then writes it by turning the whole tree into one jsoncpp value.
 * The Add and Set methods replace a whole entry. The Append and Ref methods change an entry in
 * place, first inserting an empty one when the key is new. BuildValue walks nested objects
 * recursively and converts every key and text to UTF-8; ToString writes the result compactly.
 */
#include "json/qjson_cpp.h"

#include "text/convert.h"
#include "json/json_writer.h"

void CqJsonCpp::AddString(const std::wstring& key, const std::wstring& text) { m_texts[key] = text; }

void CqJsonCpp::AddStrings(const std::map<std::wstring, std::wstring>& texts)
{
    for (const auto& [key, text] : texts)
        m_texts[key] = text;
}

std::wstring& CqJsonCpp::StringRef(const std::wstring& key) { return m_texts[key]; }

void CqJsonCpp::SetStringArray(const std::wstring& key, const std::vector<std::wstring>& texts)
{
    m_textArrays[key] = texts;
}

void CqJsonCpp::AppendString(const std::wstring& key, const std::wstring& text) { m_textArrays[key].push_back(text); }

std::vector<std::wstring>& CqJsonCpp::StringArrayRef(const std::wstring& key) { return m_textArrays[key]; }

void CqJsonCpp::AddObject(const std::wstring& key, const CqJsonCpp& object) { m_objects[key] = object; }

CqJsonCpp& CqJsonCpp::ObjectRef(const std::wstring& key) { return m_objects[key]; }

void CqJsonCpp::SetObjectArray(const std::wstring& key, const std::vector<CqJsonCpp>& objects)
{
    m_objectArrays[key] = objects;
}

Json::Value CqJsonCpp::BuildValue(const CqJsonCpp& object)
{
    Json::Value value;
    for (const auto& [key, text] : object.m_texts)
        value[UnicodeToUtf8(key)] = UnicodeToUtf8(text);
    // Arrays are built apart and then assigned, so that a key already used
    // by a text is replaced instead of making jsoncpp throw.
    for (const auto& [key, texts] : object.m_textArrays) {
        // An empty list writes no member at all, not [], so a text under the same key keeps its
        // value.
        if (texts.empty())
            continue;
        Json::Value array(Json::arrayValue);
        for (const std::wstring& text : texts)
            array.append(UnicodeToUtf8(text));
        value[UnicodeToUtf8(key)] = std::move(array);
    }
    for (const auto& [key, nested] : object.m_objects)
        value[UnicodeToUtf8(key)] = BuildValue(nested);
    for (const auto& [key, objects] : object.m_objectArrays) {
        if (objects.empty())
            continue;
        Json::Value array(Json::arrayValue);
        for (const CqJsonCpp& nested : objects)
            array.append(BuildValue(nested));
        value[UnicodeToUtf8(key)] = std::move(array);
    }
    return value;
}

// The tree is built again on each call, so every change made through the Ref methods shows up.
std::string CqJsonCpp::ToString() { return WriteJsonText(BuildValue(*this), false); }

std::wstring CqJsonCpp::ToWString() { return Utf8ToUnicode(ToString()); }
