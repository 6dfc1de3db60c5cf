/*
 * Collects keyed texts, text lists, lists of flat objects, flat objects and root-level flat
 * objects in separate stores, and builds one jsoncpp value from them only when ToString is called.
 * BuildRoot writes the stores in a fixed order, so a key used in two stores ends up with the value
 * of the later one.
 */
#include "json/json_cpp_data.h"

#include "text/convert.h"
#include "json/json_writer.h"

namespace {

Json::Value ObjectValue(const CJsonCppData::FlatObject& object)
{
    Json::Value value(Json::objectValue);
    // Keys and texts are converted to UTF-8, and every member value is a JSON string.
    for (const auto& [key, text] : object)
        value[UnicodeToUtf8(key)] = UnicodeToUtf8(text);
    return value;
}

} // namespace

void CJsonCppData::AddString(const std::wstring& key, const std::wstring& text) { m_texts.Set(key, text); }

void CJsonCppData::AppendString(const std::wstring& key, const std::wstring& text)
{
    m_textArrays.GetRef(key).push_back(text);
}

void CJsonCppData::AppendObject(const std::wstring& key, const FlatObject& object)
{
    m_objectLists.GetRef(key).push_back(object);
}

void CJsonCppData::SetObject(const std::wstring& key, const FlatObject& object) { m_objects.Set(key, object); }

void CJsonCppData::AppendRootObject(const FlatObject& object) { m_rootList.push_back(object); }

bool CJsonCppData::HasStringArray(const std::wstring& key) const { return m_textArrays.Contains(key); }

bool CJsonCppData::HasObjectList(const std::wstring& key) const { return m_objectLists.Contains(key); }

std::wstring CJsonCppData::ToString() const
{
    if (m_texts.Empty() && m_objectLists.Empty() && m_textArrays.Empty() && m_rootList.empty() && m_objects.Empty())
        return {};
    try {
        return Utf8ToUnicode(WriteJsonText(BuildRoot(), false));
    } catch (const Json::LogicError&) {
        // The root list together with keyed members: the root cannot be an
        // array and an object at once.
        return {};
    }
}

Json::Value CJsonCppData::BuildRoot() const
{
    Json::Value root;
    for (const auto& [key, text] : m_texts.GetMap())
        root[UnicodeToUtf8(key)] = UnicodeToUtf8(text);
    for (const auto& [key, objects] : m_objectLists.GetMap()) {
        Json::Value array(Json::arrayValue);
        for (const FlatObject& object : objects) {
            // Empty objects are left out of a list, but a list whose objects are all empty is
            // still written as [].
            if (!object.empty())
                array.append(ObjectValue(object));
        }
        root[UnicodeToUtf8(key)] = std::move(array);
    }
    for (const auto& [key, texts] : m_textArrays.GetMap()) {
        Json::Value array(Json::arrayValue);
        for (const std::wstring& text : texts)
            array.append(UnicodeToUtf8(text));
        root[UnicodeToUtf8(key)] = std::move(array);
    }
    // root starts as null and append turns it into an array; jsoncpp throws when a keyed member
    // meets an array or an element meets an object, and ToString catches that.
    for (const FlatObject& object : m_rootList) {
        if (!object.empty())
            root.append(ObjectValue(object));
    }
    for (const auto& [key, object] : m_objects.GetMap()) {
        // An empty object adds nothing, so its key is absent unless another store set it.
        if (!object.empty())
            root[UnicodeToUtf8(key)] = ObjectValue(object);
    }
    return root;
}

std::string CJsonCppData::WriteJson(const Json::Value& value, bool styled) { return WriteJsonText(value, styled); }

std::wstring CJsonCppData::WriteJsonW(const Json::Value& value, bool styled)
{
    return Utf8ToUnicode(WriteJsonText(value, styled));
}
