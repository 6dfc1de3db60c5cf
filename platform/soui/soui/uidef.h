#pragma once
// The UI definition: named skins, styles (attribute sets applied through
// "class"), colours, strings, dimensions, default attributes per tag and the
// table of named control ids.
//
//   <uidef>
//     <skin><imglist name="skin_btn" src="PNG:btn" states="4"/></skin>
//     <style><class name="cls_title" font="size:16" colorText="#333"/></style>
//     <color><c name="red" value="#ff0000"/></color>
//     <string><s name="app" value="..."/></string>
//     <dim><d name="row" value="24dp"/></dim>
//     <objattr><mclistviewex dividerSize="1"/></objattr>
//     <id><n name="btn_ok" value="65536"/></id>
//   </uidef>
// Each section may instead say src="TYPE:name" to read the same content
// (the section as its root) from another resource.

#include <map>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "soui/ref.h"
#include "soui/skin.h"

namespace SOUI {

// Style classes by name, each an XML node of attributes.
class SStylePool : public TObjRefImpl<IObjRef> {
public:
    SStylePool();
    bool Add(const std::wstring& name, pugi::xml_node node);
    // The style's node; an empty node when the pool has no such style.
    pugi::xml_node Get(const std::wstring& name) const;
    bool Has(const std::wstring& name) const;
    // Adds every "class" entry under `styles` (each named by "name"); false
    // when one has no name.
    bool Load(pugi::xml_node styles);
    bool IsEmpty() const { return m_styles.empty(); }
    void Clear();

private:
    std::unique_ptr<pugi::xml_document> m_doc;
    std::map<std::wstring, pugi::xml_node> m_styles;
};

class SUiDef {
public:
    SUiDef();
    ~SUiDef();

    // Loads the sections of a UI definition; later definitions add to and
    // override earlier ones. False when the XML cannot be read.
    bool Load(const std::string& xml);
    bool LoadFromResource(const std::wstring& resId);

    // Skins by name at a scale (percent); null when unknown.
    ISkinObj* GetSkin(const std::wstring& name, int scale = 100);
    void AddSkin(ISkinObj* skin);

    SStylePool* GetStylePool() { return m_styles; }
    // Application-wide pools: searched newest first, then the definition's
    // own. A window's own styles belong to its host (SHostWnd::SetStylePool),
    // where no other window sees them.
    void PushStylePool(SStylePool* pool);
    void PopStylePool(SStylePool* pool);
    pugi::xml_node GetStyle(const std::wstring& name) const;

    bool GetColor(const std::wstring& name, COLORREF& out) const;
    bool GetString(const std::wstring& name, std::wstring& out) const;
    bool GetDim(const std::wstring& name, SLayoutSize& out) const;
    // Default attributes of a tag (an empty node when there are none).
    pugi::xml_node GetObjDefAttr(const std::wstring& tag) const;
    // The id of a named control, or 0.
    int GetNamedId(const std::wstring& name) const;
    void SetNamedIds(const std::map<std::wstring, int>& ids);

    // "@string/x", "@color/x", "@dim/x" and "@id/x" become their values; any
    // other text is returned as it is.
    std::wstring Resolve(const std::wstring& value) const;

private:
    bool LoadSection(pugi::xml_node section, const std::string& kind);

    std::vector<std::unique_ptr<pugi::xml_document>> m_docs;
    std::map<std::wstring, SAutoRefPtr<ISkinObj>> m_skins;
    std::map<std::pair<std::wstring, int>, SAutoRefPtr<ISkinObj>> m_scaledSkins;
    SAutoRefPtr<SStylePool> m_styles;
    std::vector<SAutoRefPtr<SStylePool>> m_pools;
    std::map<std::wstring, std::wstring> m_colors;
    std::map<std::wstring, std::wstring> m_strings;
    std::map<std::wstring, std::wstring> m_dims;
    std::map<std::wstring, pugi::xml_node> m_objAttrs;
    std::map<std::wstring, int> m_ids;
};

} // namespace SOUI
