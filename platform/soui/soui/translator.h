#pragma once
// Translation by language packs:
//
//   <language name="en" guid="...">
//     <font name="default" face="微软雅黑"/>
//     <context name="">
//       <message><source>确定</source><translation>OK</translation></message>
//     </context>
//   </language>
//
// A text is translated only when a pack holds exactly that full text (leading
// and trailing blanks included); otherwise it is shown as it is.

#include <map>
#include <vector>

#include "soui/types.h"

namespace SOUI {

class STranslator {
public:
    // False when the XML is not a language pack.
    bool Load(const std::string& xml);
    const std::wstring& Name() const { return m_name; }
    const std::wstring& Guid() const { return m_guid; }
    // The translation in `context`, falling back to the unnamed context.
    bool Translate(const std::wstring& source, const std::wstring& context, std::wstring& out) const;
    const std::map<std::wstring, std::wstring>& FontAliases() const { return m_fonts; }

private:
    std::wstring m_name;
    std::wstring m_guid;
    std::map<std::wstring, std::map<std::wstring, std::wstring>> m_contexts;
    std::map<std::wstring, std::wstring> m_fonts;
};

class STranslatorMgr {
public:
    // Adds a pack. The first pack sets the current language.
    bool InstallTranslator(const std::string& xml);
    void UninstallAll();
    const std::wstring& GetLanguage() const { return m_language; }
    // Selects the language whose packs translate from now on.
    void SetLanguage(const std::wstring& name);
    // The translation of `source` by the current language's packs (newest
    // first), or `source` itself.
    std::wstring Translate(const std::wstring& source, const std::wstring& context = L"") const;

private:
    void ApplyFonts() const;
    std::vector<STranslator> m_translators;
    std::wstring m_language;
};

} // namespace SOUI
