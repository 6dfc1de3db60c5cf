#pragma once
// The kit's system resources: the skins its controls fall back to
// ("XML:SYS_XML_SKIN", e.g. the menu skins "_skin.sys.menu.*"), the edit's
// context menu ("XML:SYS_XML_EDITMENU") and the text of the message box
// layout ("XML:SYS_XML_MSGBOX", kept for a message box). A program that loads
// none still gets a working edit menu from the built-in one.

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "soui/res_provider.h"

namespace SOUI {

class SUiDef;

// The ids of the edit menu's commands; a loaded edit menu uses the same ids.
inline constexpr int EDITMENU_ID_CUT = 1;
inline constexpr int EDITMENU_ID_COPY = 2;
inline constexpr int EDITMENU_ID_PASTE = 3;
inline constexpr int EDITMENU_ID_SELALL = 4;

class SSystemResources {
public:
    SSystemResources();
    ~SSystemResources();

    // Reads the three resources from `provider`; one that is missing or
    // unreadable is reported in the debug log and the previous one (the
    // built-in one at first) stays. Returns how many were taken.
    int Load(IResProvider* provider, SUiDef& uidef);

    // The edit menu's "menuRoot".
    pugi::xml_node GetEditMenu() const;
    const std::string& GetMsgBoxXml() const { return m_msgBox; }

private:
    std::unique_ptr<pugi::xml_document> m_editMenu;
    std::string m_msgBox;
};

} // namespace SOUI
