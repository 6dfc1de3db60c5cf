#pragma once
// Builds one JSON object from wide texts, text lists and nested objects, and
// writes it as compact UTF-8 JSON (members in byte order of their names).

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

class CqJsonCpp {
public:
    CqJsonCpp() = default;
    CqJsonCpp(const CqJsonCpp&) = default;
    CqJsonCpp& operator=(const CqJsonCpp&) = default;
    // Records derive from this class and may be deleted through it.
    virtual ~CqJsonCpp() = default;

    void AddString(const std::wstring& key, const std::wstring& text);
    void AddStrings(const std::map<std::wstring, std::wstring>& texts);
    std::wstring& StringRef(const std::wstring& key);

    void SetStringArray(const std::wstring& key, const std::vector<std::wstring>& texts);
    void AppendString(const std::wstring& key, const std::wstring& text);
    std::vector<std::wstring>& StringArrayRef(const std::wstring& key);

    void AddObject(const std::wstring& key, const CqJsonCpp& object);
    CqJsonCpp& ObjectRef(const std::wstring& key);
    void SetObjectArray(const std::wstring& key, const std::vector<CqJsonCpp>& objects);

    // "null" when nothing was added. Members are set in the order texts,
    // text arrays, objects, object arrays; a key used in more than one of
    // them takes the value set last.
    virtual std::string ToString();
    std::wstring ToWString();

protected:
    static Json::Value BuildValue(const CqJsonCpp& object);

private:
    std::map<std::wstring, CqJsonCpp> m_objects;
    std::map<std::wstring, std::wstring> m_texts;
    std::map<std::wstring, std::vector<std::wstring>> m_textArrays;
    std::map<std::wstring, std::vector<CqJsonCpp>> m_objectArrays;
};
