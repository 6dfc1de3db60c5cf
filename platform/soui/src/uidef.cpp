/*
 * Holds the named UI resources read from definition XML: skins, styles, colors, strings,
 * dimensions, default object attributes and numeric ids. SUiDef::Load accepts either a full
 * definition whose children are sections or a single section as its root, and hands each section
 * to LoadSection, which may pull the section body from another resource via src. Parsed documents
 * stay in m_docs because objattr lookups return nodes inside them. Style lookups go through a
 * stack of extra SStylePool objects before the base pool, and skins are cached per scale.
 */
#include "soui/uidef.h"

#include "soui/app.h"

namespace SOUI {

// The pool owns a document holding copies of every added style node, so its entries stay valid
// after the source document is gone.
SStylePool::SStylePool() : m_doc(std::make_unique<pugi::xml_document>()) {}

bool SStylePool::Add(const std::wstring& name, pugi::xml_node node)
{
    if (name.empty())
        return false;
    // A repeated name, compared without case, repoints the map to the newest copy; the older copy
    // stays in m_doc until Clear.
    pugi::xml_node copy = m_doc->append_copy(node);
    copy.remove_attribute("name");
    m_styles[ToLower(name)] = copy;
    return true;
}

pugi::xml_node SStylePool::Get(const std::wstring& name) const
{
    auto it = m_styles.find(ToLower(name));
    return it == m_styles.end() ? pugi::xml_node() : it->second;
}

bool SStylePool::Has(const std::wstring& name) const { return m_styles.count(ToLower(name)) != 0; }

bool SStylePool::Load(pugi::xml_node styles)
{
    bool ok = true;
    for (pugi::xml_node n = styles.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            ok = Add(S_U82W(n.attribute("name").value()), n) && ok;
    return ok;
}

void SStylePool::Clear()
{
    m_styles.clear();
    // The map is cleared first because its nodes point into m_doc.
    m_doc->reset();
}

SUiDef::SUiDef() : m_styles(AdoptRef(new SStylePool)) {}
SUiDef::~SUiDef() = default;

bool SUiDef::LoadFromResource(const std::wstring& resId)
{
    std::string xml;
    return SApplication::getSingleton().LoadRawBuffer(resId, xml) && Load(xml);
}

bool SUiDef::Load(const std::string& xml)
{
    auto doc = std::make_unique<pugi::xml_document>();
    if (!doc->load_buffer(xml.data(), xml.size()))
        return false;
    pugi::xml_node root = doc->document_element();
    bool ok = true;
    // A whole definition, or a single section as its root.
    static const char* kSections[] = {"skin", "style", "color", "string", "dim", "objattr", "id"};
    // Example: a root named color is loaded as a single color section, while a root with any other
    // name is treated as a container of sections.
    bool isSection = false;
    for (const char* s : kSections)
        isSection = isSection || std::string(root.name()) == s;
    if (isSection) {
        ok = LoadSection(root, root.name());
    } else {
        for (pugi::xml_node section = root.first_child(); section; section = section.next_sibling())
            if (section.type() == pugi::node_element)
                ok = LoadSection(section, section.name()) && ok;
    }
    // The document is kept even when some entries failed, since sections already loaded may hold
    // nodes from it.
    m_docs.push_back(std::move(doc));
    return ok;
}

bool SUiDef::LoadSection(pugi::xml_node section, const std::string& kind)
{
    // With src, the section's own children are ignored: the named resource's root element is
    // copied into a kept document and loaded as the same kind, whatever its tag.
    if (pugi::xml_attribute src = section.attribute("src")) {
        std::string xml;
        pugi::xml_document doc;
        if (!SApplication::getSingleton().LoadRawBuffer(S_U82W(src.value()), xml) ||
            !doc.load_buffer(xml.data(), xml.size()))
            return false;
        auto keep = std::make_unique<pugi::xml_document>();
        keep->append_copy(doc.document_element());
        pugi::xml_node root = keep->document_element();
        m_docs.push_back(std::move(keep));
        return LoadSection(root, kind);
    }
    if (kind == "style")
        return m_styles->Load(section);
    bool ok = true;
    for (pugi::xml_node n = section.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        const std::wstring name = S_U82W(n.attribute("name").value());
        const std::wstring value = S_U82W(n.attribute("value").value());
        if (kind == "skin") {
            // The element's tag picks the skin class; an unknown tag or a missing name fails only
            // this entry, and the reference from CreateSkinByTag is released on both paths.
            ISkinObj* skin = SApplication::getSingleton().GetFactory().CreateSkinByTag(S_U82W(n.name()));
            if (skin == nullptr || name.empty()) {
                if (skin != nullptr)
                    skin->Release();
                ok = false;
                continue;
            }
            skin->InitFromXml(n);
            skin->SetName(name);
            AddSkin(skin);
            skin->Release();
        } else if (kind == "color") {
            COLORREF c;
            // Colors and dimensions are checked here but stored as text, parsed again on each
            // lookup and returned raw by Resolve.
            if (!ParseColor(value, c))
                ok = false;
            else
                m_colors[ToLower(name)] = value;
        } else if (kind == "string") {
            m_strings[ToLower(name)] = value;
        } else if (kind == "dim") {
            SLayoutSize s;
            if (!SLayoutSize::Parse(value, s))
                ok = false;
            else
                m_dims[ToLower(name)] = value;
        } else if (kind == "objattr") {
            // Keyed by the element's tag rather than a name attribute, and stored as a node inside
            // the loaded document.
            m_objAttrs[ToLower(S_U82W(n.name()))] = n;
        } else if (kind == "id") {
            int id = 0;
            if (!ParseInt(value, id))
                ok = false;
            else
                m_ids[name] = id;
        }
    }
    return ok;
}

void SUiDef::AddSkin(ISkinObj* skin)
{
    const std::wstring key = ToLower(skin->GetName());
    m_skins[key] = skin;
    // Drops every cached scaled copy made under this name, so a replaced skin is not served at
    // other scales from the earlier skin.
    std::erase_if(m_scaledSkins, [&](const auto& e) { return e.first.first == key; });
}

ISkinObj* SUiDef::GetSkin(const std::wstring& name, int scale)
{
    const std::wstring key = ToLower(name);
    auto it = m_skins.find(key);
    if (it == m_skins.end())
        return nullptr;
    if (scale == it->second->GetScale())
        return it->second;
    // One scaled copy per name and scale, made on first request; e.g. a skin whose own scale is
    // 100, asked for at 150, is scaled once and then reused.
    auto& scaled = m_scaledSkins[{key, scale}];
    if (!scaled)
        scaled = AdoptRef(it->second->Scale(scale));
    return scaled;
}

void SUiDef::PushStylePool(SStylePool* pool) { m_pools.emplace_back(pool); }

void SUiDef::PopStylePool(SStylePool* pool)
{
    for (auto it = m_pools.rbegin(); it != m_pools.rend(); ++it)
        if (it->get() == pool) {
            // std::next(it).base() is the forward iterator to the element it refers to, so the
            // newest matching entry is removed; a pool that was never pushed is ignored.
            m_pools.erase(std::next(it).base());
            return;
        }
}

pugi::xml_node SUiDef::GetStyle(const std::wstring& name) const
{
    for (auto it = m_pools.rbegin(); it != m_pools.rend(); ++it)
        if ((*it)->Has(name))
            return (*it)->Get(name);
    return m_styles->Get(name);
}

bool SUiDef::GetColor(const std::wstring& name, COLORREF& out) const
{
    auto it = m_colors.find(ToLower(name));
    return it != m_colors.end() && ParseColor(it->second, out);
}

bool SUiDef::GetString(const std::wstring& name, std::wstring& out) const
{
    auto it = m_strings.find(ToLower(name));
    if (it == m_strings.end())
        return false;
    out = it->second;
    return true;
}

bool SUiDef::GetDim(const std::wstring& name, SLayoutSize& out) const
{
    auto it = m_dims.find(ToLower(name));
    return it != m_dims.end() && SLayoutSize::Parse(it->second, out);
}

pugi::xml_node SUiDef::GetObjDefAttr(const std::wstring& tag) const
{
    auto it = m_objAttrs.find(ToLower(tag));
    return it == m_objAttrs.end() ? pugi::xml_node() : it->second;
}

int SUiDef::GetNamedId(const std::wstring& name) const
{
    auto it = m_ids.find(name);
    return it == m_ids.end() ? 0 : it->second;
}

void SUiDef::SetNamedIds(const std::map<std::wstring, int>& ids)
{
    for (const auto& [name, id] : ids)
        m_ids[name] = id;
}

std::wstring SUiDef::Resolve(const std::wstring& value) const
{
    // Only values of the form @kind/name are references; e.g. @Color/Accent looks up accent in
    // m_colors and returns its stored text, while an unknown kind or name returns the value
    // unchanged.
    const size_t slash = value.find(L'/');
    if (value.empty() || value[0] != L'@' || slash == std::wstring::npos)
        return value;
    const std::wstring kind = ToLower(value.substr(1, slash - 1));
    const std::wstring name = ToLower(value.substr(slash + 1));
    const std::map<std::wstring, std::wstring>* table = kind == L"string"  ? &m_strings
                                                        : kind == L"color" ? &m_colors
                                                        : kind == L"dim"   ? &m_dims
                                                                           : nullptr;
    if (table != nullptr) {
        auto it = table->find(name);
        return it == table->end() ? value : it->second;
    }
    if (kind == L"id") {
        // Id names keep their case, so the original substring is used rather than the lowered
        // name.
        auto it = m_ids.find(value.substr(slash + 1));
        return it == m_ids.end() ? value : std::to_wstring(it->second);
    }
    return value;
}

} // namespace SOUI
