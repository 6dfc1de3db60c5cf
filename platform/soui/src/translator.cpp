/*
 * Loads language packs from XML and looks up translated text and font face aliases in them. Each
 * STranslator holds one pack's messages grouped by context, plus its font aliases. STranslatorMgr
 * keeps installed packs in install order, matches them to the current language by case-insensitive
 * name, and searches the newest match first. Installing a pack or switching language pushes the
 * matching packs' font aliases into the global font pool.
 */
#include "soui/translator.h"

#include <pugixml.hpp>

#include "soui/font_pool.h"
#include "soui/values.h"

namespace SOUI {

bool STranslator::Load(const std::string& xml)
{
    pugi::xml_document doc;
    // Keep blanks: translations match the full text, leading blanks included.
    if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata))
        return false;
    pugi::xml_node root = doc.child("language");
    if (!root)
        return false;
    m_name = S_U82W(root.attribute("name").value());
    m_guid = S_U82W(root.attribute("guid").value());
    if (m_name.empty())
        return false;
    // Fonts may be listed directly under the root or inside fonts groups; a later entry with the
    // same name replaces an earlier one.
    for (pugi::xml_node font : root.children("font"))
        m_fonts[S_U82W(font.attribute("name").value())] = S_U82W(font.attribute("face").value());
    for (pugi::xml_node fonts : root.children("fonts"))
        for (pugi::xml_node font : fonts.children("font"))
            m_fonts[S_U82W(font.attribute("name").value())] = S_U82W(font.attribute("face").value());
    for (pugi::xml_node ctx : root.children("context")) {
        // A context without a name is stored under the empty string, which Translate uses as the
        // fallback context.
        auto& messages = m_contexts[S_U82W(ctx.attribute("name").value())];
        for (pugi::xml_node msg : ctx.children("message")) {
            const std::wstring source = S_U82W(msg.child("source").text().get());
            if (!source.empty())
                messages[source] = S_U82W(msg.child("translation").text().get());
        }
    }
    return true;
}

bool STranslator::Translate(const std::wstring& source, const std::wstring& context, std::wstring& out) const
{
    // Tries the caller's context first, then the unnamed context. An empty translation counts as
    // no match, so, for example, a message whose translation is left blank falls back to the
    // source text in STranslatorMgr::Translate.
    for (const std::wstring* ctx : {&context, static_cast<const std::wstring*>(nullptr)}) {
        auto it = m_contexts.find(ctx ? *ctx : std::wstring());
        if (it == m_contexts.end())
            continue;
        auto msg = it->second.find(source);
        if (msg != it->second.end() && !msg->second.empty()) {
            out = msg->second;
            return true;
        }
    }
    return false;
}

bool STranslatorMgr::InstallTranslator(const std::string& xml)
{
    STranslator t;
    if (!t.Load(xml))
        return false;
    m_translators.push_back(std::move(t));
    if (m_language.empty())
        m_language = m_translators.back().Name();
    ApplyFonts();
    return true;
}

void STranslatorMgr::UninstallAll()
{
    m_translators.clear();
    m_language.clear();
}

void STranslatorMgr::SetLanguage(const std::wstring& name)
{
    m_language = name;
    ApplyFonts();
}

void STranslatorMgr::ApplyFonts() const
{
    for (const auto& t : m_translators)
        if (ToLower(t.Name()) == ToLower(m_language))
            for (const auto& [alias, face] : t.FontAliases())
                SFontPool::Instance().SetFaceAlias(alias, face);
}

std::wstring STranslatorMgr::Translate(const std::wstring& source, const std::wstring& context) const
{
    std::wstring out;
    for (auto it = m_translators.rbegin(); it != m_translators.rend(); ++it)
        if (ToLower(it->Name()) == ToLower(m_language) && it->Translate(source, context, out))
            return out;
    return source;
}

} // namespace SOUI
