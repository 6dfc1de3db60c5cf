/*
 * Turns requested font faces into installed family names and builds Pango font descriptions from
 * them. ResolveFace follows the alias table, maps "default" to sans-serif, then asks fontconfig
 * for the best match, caching the result for each face. All of this runs under one mutex, and a
 * change to an alias clears the cache.
 */
#include "soui/font_pool.h"

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include "soui/values.h"

namespace SOUI {

namespace {

bool HasCjk(const std::wstring& text)
{
    // Any character in this range counts as CJK.
    for (wchar_t c : text)
        if (c >= 0x2E80 && c <= 0x9FFF)
            return true;
    return false;
}

std::wstring MatchFamily(const std::wstring& face)
{
    FcPattern* pattern = FcPatternCreate();
    const std::string name = S_W2U8(face);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // For a face name with CJK characters, a language hint is added to the query.
    if (HasCjk(face))
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // The configuration and default substitutions are applied before matching, as fontconfig
    // expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // The face as given is kept when fontconfig returns no family.
    std::wstring family = face;
    FcChar8* found = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch)
        family = S_U82W(reinterpret_cast<const char*>(found));
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

} // namespace

SFontPool& SFontPool::Instance()
{
    static SFontPool pool;
    return pool;
}

void SFontPool::SetFaceAlias(const std::wstring& alias, const std::wstring& face)
{
    std::lock_guard guard(m_lock);
    m_aliases[ToLower(alias)] = face;
    // Cached matches may depend on the old alias, so they are all dropped.
    m_resolved.clear();
}

std::wstring SFontPool::ResolveFace(const std::wstring& requested)
{
    std::lock_guard guard(m_lock);
    std::wstring face = requested.empty() ? L"default" : requested;
    // Follow aliases a few steps ("default" -> "微软雅黑" -> ...), never in a circle.
    for (int hop = 0; hop < 4; ++hop) {
        auto it = m_aliases.find(ToLower(face));
        // A self-alias or a missing entry ends the walk. At most four hops are followed.
        if (it == m_aliases.end() || it->second == face)
            break;
        face = it->second;
    }
    if (ToLower(face) == L"default")
        face = L"sans-serif";
    // The cache is keyed by the face after aliases, so different aliases that lead to the same
    // face share one lookup.
    auto cached = m_resolved.find(face);
    if (cached != m_resolved.end())
        return cached->second;
    const std::wstring family = MatchFamily(face);
    m_resolved[face] = family;
    return family;
}

PangoFontDescription* SFontPool::CreateDescription(const SFontDesc& font, int scale)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, S_W2U8(ResolveFace(font.face)).c_str());
    // The font size is scaled by a percentage. Size 12 at scale 150 gives 18 px, and a scale of 0
    // or less counts as 100.
    const double px = font.size * (scale > 0 ? scale : 100) / 100.0;
    // Pango's absolute size is given in pixels times PANGO_SCALE.
    pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

} // namespace SOUI
