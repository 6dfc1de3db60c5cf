// Loading a menu from XML, and the menu's item table.
#include "soui/menu_ex.h"

#include <map>

#include "soui/app.h"
#include "soui/menu_ex_wnd.h"

namespace SOUI {

namespace {

void LogMenuError(const std::wstring& where, const std::wstring& what)
{
    // Errors are written only to the debugger output stream.
    OutputDebugStringW((L"soui: menu " + where + L": " + what + L"\n").c_str());
}

UINT ParseAlign(const std::wstring& value)
{
    const std::wstring v = ToLower(value);
    // Matching ignores case; any value other than "center" or "right" gives left alignment.
    return v == L"center" ? DT_CENTER : v == L"right" ? DT_RIGHT : DT_LEFT;
}

bool ParseItem(pugi::xml_node node, SMenuItemData& item, const std::wstring& where);

// The "menuItem" and "sep" children of `node`.
bool ParseItems(pugi::xml_node node, std::vector<SMenuItemData>& out, const std::wstring& where)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Text and comment nodes between items are skipped. Any unknown element fails the whole
        // menu.
        if (child.type() != pugi::node_element)
            continue;
        const std::string tag = child.name();
        SMenuItemData item;
        if (tag == "sep") {
            // A separator carries only its flag; a sep's attributes and children are not read.
            item.separator = true;
        } else if (tag != "menuItem") {
            LogMenuError(where, L"unknown element <" + S_U82W(tag) + L">");
            return false;
        } else if (!ParseItem(child, item, where)) {
            return false;
        }
        out.push_back(std::move(item));
    }
    return true;
}

bool ParseItem(pugi::xml_node node, SMenuItemData& item, const std::wstring& where)
{
    // Attributes come merged from class styles and the element itself, so each key is seen once.
    // Keys not listed below are ignored. Because std::map iterates keys alphabetically, "enable"
    // is applied after "disable" when both are present, so "enable" decides.
    for (const auto& [key, value] : StyledAttributes(node)) {
        bool ok = true;
        if (key == L"id") {
            ok = ParseInt(value, item.id);
        } else if (key == L"text") {
            item.text = value;
        } else if (key == L"hotkey") {
            item.hotkey = value;
        } else if (key == L"enable") {
            item.enabled = ParseBool(value);
        } else if (key == L"disable") {
            item.enabled = !ParseBool(value);
        } else if (key == L"check") {
            item.checked = ParseBool(value);
        } else if (key == L"radio") {
            item.radio = ParseBool(value);
        } else if (key == L"icon") {
            ok = ParseInt(value, item.icon);
        } else if (key == L"align") {
            item.align = ParseAlign(value);
        } else if (key == L"colortext") {
            ok = ParseColor(value, item.colorText[0]);
        } else if (key == L"colortexthover") {
            ok = ParseColor(value, item.colorText[1]);
        } else if (key == L"colortextdisable") {
            ok = ParseColor(value, item.colorText[3]);
        }
        // One invalid value fails the item, and therefore the whole menu.
        if (!ok) {
            LogMenuError(where, L"<menuItem> " + key + L"=\"" + value + L"\" invalid");
            return false;
        }
    }
    // Text may also be the element's content.
    if (item.text.empty() && node.first_child().type() == pugi::node_pcdata)
        item.text = SObject::ResolveValue(Trim(S_U82W(node.text().get())));
    // Sub-items are the element children of this item; its own text content is skipped by
    // ParseItems as a non-element node.
    return ParseItems(node, item.children, where);
}

SMenuItemData* FindIn(std::vector<SMenuItemData>& items, int id)
{
    for (SMenuItemData& item : items) {
        // Separators and items that open a submenu never match, but a submenu's children are
        // searched depth-first. With duplicate ids, the first in document order wins.
        if (!item.separator && item.id == id && !item.HasSubMenu())
            return &item;
        if (SMenuItemData* found = FindIn(item.children, id))
            return found;
    }
    return nullptr;
}

} // namespace

// Styles named in a comma-separated class list are applied in order, and the element's own
// attributes are applied last. For example, class="a,b" with text X in a, text Y in b, and text Z
// on the node gives Z. Keys are lowercased and values resolved.
std::map<std::wstring, std::wstring> StyledAttributes(pugi::xml_node node)
{
    std::map<std::wstring, std::wstring> attrs;
    const auto take = [&attrs](pugi::xml_node from) {
        for (pugi::xml_attribute a = from.first_attribute(); a; a = a.next_attribute())
            attrs[ToLower(S_U82W(a.name()))] = SObject::ResolveValue(S_U82W(a.value()));
    };
    if (pugi::xml_attribute cls = node.attribute("class"))
        for (const auto& name : SplitText(S_U82W(cls.value()), L','))
            take(SApplication::getSingleton().GetUiDef().GetStyle(Trim(name)));
    take(node);
    return attrs;
}

SMenuEx::SMenuEx() = default;

SMenuEx::~SMenuEx() { EndMenu(); }

bool SMenuEx::LoadMenu(const std::wstring& resId)
{
    // State is cleared first, so a failed load leaves an empty menu.
    m_items.clear();
    m_root.reset();
    pugi::xml_document doc;
    std::string xml;
    if (!SApplication::getSingleton().LoadRawBuffer(resId, xml)) {
        LogMenuError(resId, L"resource not found");
        return false;
    }
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        LogMenuError(resId, L"bad XML (" + S_U82W(parsed.description()) + L")");
        return false;
    }
    // The comma expression logs the failure and then yields false.
    return LoadMenu(doc.document_element()) || (LogMenuError(resId, L"not loaded"), false);
}

bool SMenuEx::LoadMenu(pugi::xml_node node)
{
    m_items.clear();
    m_root.reset();
    pugi::xml_node root = node;
    // Accepts either the menuRoot element itself or a parent holding it.
    if (root && std::string(root.name()) != "menuRoot")
        root = root.child("menuRoot");
    if (!root) {
        LogMenuError(S_U82W(node.name()), L"no <menuRoot> element");
        return false;
    }
    std::vector<SMenuItemData> items;
    if (!ParseItems(root, items, L"<menuRoot>"))
        return false;
    // Items are committed only after the whole tree parses, so a partial menu is never kept.
    m_items = std::move(items);
    m_root = std::make_unique<pugi::xml_document>();
    // Only the root's name and attributes are copied into an owned document, so GetRootStyle stays
    // valid after the source document is freed; the items are already held in m_items.
    pugi::xml_node style = m_root->append_child(root.name());
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
        style.append_attribute(a.name()) = a.value();
    return true;
}

pugi::xml_node SMenuEx::GetRootStyle() const { return m_root ? m_root->document_element() : pugi::xml_node(); }

SMenuItemData* SMenuEx::FindItem(int id) { return FindIn(m_items, id); }

bool SMenuEx::EnableMenuItem(int id, bool enable)
{
    // Returns whether a matching leaf item was found; only the first match is changed.
    SMenuItemData* item = FindItem(id);
    if (item != nullptr)
        item->enabled = enable;
    return item != nullptr;
}

bool SMenuEx::CheckMenuItem(int id, bool check)
{
    SMenuItemData* item = FindItem(id);
    if (item != nullptr)
        item->checked = check;
    return item != nullptr;
}

} // namespace SOUI
