#pragma once
// SMenuEx: the kit's pop-up menu, built from XML and shown as owned pop-up
// windows at a screen position.
//
//   <menuRoot class="cls_menu" font="size:14" minWidth="140" itemHeight="30"
//             textOffset="5" subMenuOffset="-5" iconSkin="..." checkSkin="...">
//     <menuItem id="7" icon="0" hotkey="Ctrl+P">首选项</menuItem>
//     <sep/>
//     <menuItem text="更多">                    <!-- a submenu -->
//       <menuItem id="8" check="1">...</menuItem>
//       <menuItem id="9" radio="1" enable="0">...</menuItem>
//     </menuItem>
//   </menuRoot>
//
// The root's other attributes ("class", "font", "colorText", "colorBkgnd",
// "skin", "padding", ...) style the menu windows like any control. Item texts
// are source texts shown through the translator. Without skins of their own,
// menus draw with the kit's system skins ("_skin.sys.menu.*") when loaded,
// else with plain colours.

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "soui/types.h"
#include "soui/values.h"

namespace SOUI {

// TrackPopupMenu flags: return the chosen id instead of sending WM_COMMAND.
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// The system skins a menu falls back to.
inline constexpr const wchar_t* kSysMenuSkinBorder = L"_skin.sys.menu.border";
inline constexpr const wchar_t* kSysMenuSkinItem = L"_skin.sys.menu.skin";
inline constexpr const wchar_t* kSysMenuSkinSep = L"_skin.sys.menu.sep";
inline constexpr const wchar_t* kSysMenuSkinCheck = L"_skin.sys.menu.check";
inline constexpr const wchar_t* kSysMenuSkinArrow = L"_skin.sys.menu.arrow";

struct SMenuItemData {
    int id = 0;
    std::wstring text; // source text
    std::wstring hotkey;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    bool radio = false;
    int icon = -1;
    UINT align = DT_LEFT;
    COLORREF colorText[4] = {CR_INVALID, CR_INVALID, CR_INVALID, CR_INVALID}; // normal, hover, -, disabled
    std::vector<SMenuItemData> children;                                      // a submenu when not empty

    bool HasSubMenu() const { return !children.empty(); }
    bool IsSelectable() const { return !separator && enabled; }
};

class SMenuEx {
public:
    SMenuEx();
    ~SMenuEx();
    SMenuEx(const SMenuEx&) = delete;
    SMenuEx& operator=(const SMenuEx&) = delete;

    // From a resource ("SMENUEX:menu") or a "menuRoot" node (or a node that
    // holds one). False, with the reason in the debug log, when the resource
    // is missing or the XML is not a menu; the menu then stays empty.
    bool LoadMenu(const std::wstring& resId);
    bool LoadMenu(pugi::xml_node node);
    bool IsEmpty() const { return m_items.empty(); }

    // Shows the menu at the screen point (x, y), kept inside the owner's
    // monitor work area, and runs a modal loop until an item is chosen or the
    // menu is dismissed (Escape, a press outside, Alt, the owner losing the
    // focus, hiding, being minimised or destroyed).
    // The chosen id goes to the owner as WM_COMMAND (id in the low word,
    // notify code 0), or, with TPM_RETURNCMD, is returned and nothing is
    // sent. Returns 0 when nothing was chosen or the menu cannot be shown;
    // without TPM_RETURNCMD a shown menu returns 1. `scale` in percent; 0
    // takes the owner monitor's.
    UINT TrackPopupMenu(UINT flags, int x, int y, HWND owner, int scale = 100);
    // Ends a running TrackPopupMenu with nothing chosen.
    void EndMenu();
    // Ends every menu shown on this thread with nothing chosen, hiding its
    // windows at once: a modal dialog that opens while a menu is shown (a
    // batch ending under it) takes its place, as the menu's loop cannot run
    // until the dialog is closed.
    static void EndShownMenus();

    // First item with the id, searching submenus too; null when none.
    SMenuItemData* FindItem(int id);
    bool EnableMenuItem(int id, bool enable);
    bool CheckMenuItem(int id, bool check);

    const std::vector<SMenuItemData>& GetItems() const { return m_items; }
    // The root element as loaded, without its items (the menu windows' style).
    pugi::xml_node GetRootStyle() const;

private:
    class Tracker;
    // The trackers running on this thread, innermost last.
    static std::vector<Tracker*>& ShownTrackers();
    std::vector<SMenuItemData> m_items;
    std::unique_ptr<pugi::xml_document> m_root;
    Tracker* m_tracker = nullptr;
};

} // namespace SOUI
