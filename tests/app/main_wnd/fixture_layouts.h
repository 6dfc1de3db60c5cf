// Stand-in layouts of the main window, its pages, its bars and its overlay,
// used until the program carries its own (which are found first).

#pragma once

#include <cstddef>

#include "soui/res_provider.h"

namespace apptest::fixture {

// Main window layout: the caption takes the top 40 pixels, the bottom bar the last 40, and the tab
// control fills the space between. tabHeight="0" leaves the tabs without headers, and each page
// loads its content by a "LAYOUT:" source, so those names must match entries in kFixtures.
inline constexpr char kXML_MAINWND[] =
    R"xml(<SOUI width="1014" height="664" minsize="1014,664" resizable="1" translucent="1" title="BrivanoHEIC图片转换器">
  <root colorBkgnd="#F4F6FA">
    <part name="part_caption" pos="0,0,-0,40" colorBkgnd="#FFFFFF"/>
    <tabctrl name="tab_home" pos="0,40,-0,-40" tabHeight="0" curSel="0">
      <page title="首页"><part name="part_home" pos="0,0,-0,-0" src="LAYOUT:PAGE_HOME"/></page>
      <page title="图片格式转换"><part name="part_image_convert" pos="0,0,-0,-0" src="LAYOUT:PAGE_IMGCONVERT"/></page>
    </tabctrl>
    <part name="part_bottom" pos="0,-40,-0,-0" colorBkgnd="#FFFFFF"/>
  </root>
</SOUI>
)xml";
inline constexpr char kPAGE_HOME[] = R"xml(<include>
  <imgbtn name="btn_add_file" pos="32,24,172,64" colorBkgnd="#2F6BFF" colorText="#FFFFFF">Add Files</imgbtn>
  <imgbtn name="btn_add_dir" pos="188,24,328,64" colorBkgnd="#FFFFFF" colorText="#2F6BFF">Add Folder</imgbtn>
  <imgbtn name="btn_Drop_add_file" pos="32,84,950,540" colorBkgnd="#FFFFFF" colorText="#8A93A6">Drop files or folders here</imgbtn>
</include>
)xml";
inline constexpr char kPAGE_IMGCONVERT[] = R"xml(<include>
  <text name="list_convert_view" pos="32,24,-32,-24">conversion page</text>
</include>
)xml";
// Overlay layout: its root colour carries an alpha byte, so it dims whatever lies under it, and
// its text is centred across the full width.
inline constexpr char kXML_MODALDLG[] = R"xml(<SOUI width="1000" height="600" translucent="1" title="加载中">
  <root colorBkgnd="#00000055">
    <text name="text_describe" pos="0,320,-0,350" align="center" colorText="#FFFFFF">Processing, please wait...</text>
  </root>
</SOUI>
)xml";
// btn_max and btn_restore share one rectangle, with restore hidden at first, so only one of the
// two size buttons is visible at a time.
inline constexpr char kpart_main_caption_ovs[] = R"xml(<include>
  <text name="text_title" pos="16,0,400,-0" colorText="#444444"/>
  <imgbtn name="btn_menu" pos="820,5,850,35"/>
  <imgbtn name="btn_min" pos="860,5,890,35">_</imgbtn>
  <imgbtn name="btn_restore" pos="900,5,930,35" visible="0">R</imgbtn>
  <imgbtn name="btn_max" pos="900,5,930,35">M</imgbtn>
  <imgbtn name="btn_close" pos="940,5,970,35">X</imgbtn>
  <edit name="edit_probe" pos="420,8,500,32"/>
</include>
)xml";
inline constexpr char kpart_main_bottom_ovs[] = R"xml(<include>
  <text name="version" pos="16,0,300,-0" colorText="#8A93A6"/>
</include>
)xml";

// Pastes a k onto the name to reach the array and uses the bare name as the resource name, for
// example RES("LAYOUT", PAGE_HOME) gives "PAGE_HOME" with sizeof(kPAGE_HOME) - 1 bytes, leaving
// out the terminating NUL.
#define RES(type, name)                                                                                                \
    {                                                                                                                  \
        type, #name, reinterpret_cast<const unsigned char*>(k##name), sizeof(k##name) - 1                              \
    }
inline const SOUI::EmbeddedResource kFixtures[] = {
    RES("LAYOUT", XML_MAINWND),
    RES("LAYOUT", PAGE_HOME),
    RES("LAYOUT", PAGE_IMGCONVERT),
    RES("LAYOUT", XML_MODALDLG),
    RES("LAYOUTGLOBAL", part_main_caption_ovs),
    RES("LAYOUTGLOBAL", part_main_bottom_ovs),
};
#undef RES

} // namespace apptest::fixture

namespace apptest {

// count must not be null; it receives 6, the number of kFixtures entries. The returned array lives
// for the whole program and must not be freed.
inline const SOUI::EmbeddedResource* FixtureLayouts(std::size_t* count)
{
    *count = sizeof(fixture::kFixtures) / sizeof(fixture::kFixtures[0]);
    return fixture::kFixtures;
}

} // namespace apptest
