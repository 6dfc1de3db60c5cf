#pragma once
// One usage record: top-level "window", "button" and "type" texts and a
// nested "ext_data" object with the record's details. Written as compact
// UTF-8 JSON with every object's members sorted by name.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "json/qjson_cpp.h"

class CCodeData : public CqJsonCpp {
public:
    void SetWindow(const std::wstring& text) { AddString(L"window", text); }
    void SetButton(const std::wstring& text) { AddString(L"button", text); }
    void SetType(const std::wstring& text) { AddString(L"type", text); }

    // Members of "ext_data"; each replaces an earlier number under its key.
    void SetExtText(const std::wstring& key, const std::wstring& text);
    void SetExtNumber(const std::wstring& key, std::int64_t number);
    void SetExtObject(const std::wstring& key, const CqJsonCpp& object);
    void SetExtArray(const std::wstring& key, const std::vector<std::wstring>& texts);

    // Places a copy of "ext_data" among the nested objects first, so that
    // the record always carries it ({} when it has no members).
    std::string ToString() override;

private:
    CqJsonCpp m_ext;
    // The builder keeps no numbers: they are added when the text is written.
    std::map<std::wstring, std::int64_t> m_extNumbers;
};
