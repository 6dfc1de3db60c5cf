#pragma once
// A JSON builder of texts, text lists, lists of flat objects, flat objects
// and a root-level list of flat objects, written as one compact JSON text.

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

#include "json/locked_map.h"

class CJsonCppData {
public:
    using FlatObject = std::map<std::wstring, std::wstring>;

    CJsonCppData() = default;
    virtual ~CJsonCppData() = default;

    void AddString(const std::wstring& key, const std::wstring& text);
    void AppendString(const std::wstring& key, const std::wstring& text);
    void AppendObject(const std::wstring& key, const FlatObject& object);
    void SetObject(const std::wstring& key, const FlatObject& object);
    void AppendRootObject(const FlatObject& object);
    bool HasStringArray(const std::wstring& key) const;
    bool HasObjectList(const std::wstring& key) const;

    // Empty when nothing was added. The root list makes the text a JSON
    // array and cannot be combined with keyed members: such a mix gives an
    // empty text too.
    std::wstring ToString() const;

    static std::string WriteJson(const Json::Value& value, bool styled);
    static std::wstring WriteJsonW(const Json::Value& value, bool styled);

private:
    Json::Value BuildRoot() const;

    CLockedMap<std::wstring, std::wstring> m_texts;
    CLockedMap<std::wstring, std::vector<FlatObject>> m_objectLists;
    CLockedMap<std::wstring, std::vector<std::wstring>> m_textArrays;
    std::vector<FlatObject> m_rootList;
    CLockedMap<std::wstring, FlatObject> m_objects;
};
