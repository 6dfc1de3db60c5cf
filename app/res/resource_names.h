#pragma once
// Every resource the program names, as "TYPE:name" (types match without
// regard to case). Grouped by type; code refers to resources through these.

namespace R::uidef {
inline constexpr const wchar_t* XML_INIT = L"UIDEF:XML_INIT";
} // namespace R::uidef

namespace R::layout {
inline constexpr const wchar_t* XML_MAINWND = L"LAYOUT:XML_MAINWND";
inline constexpr const wchar_t* PAGE_HOME = L"LAYOUT:PAGE_HOME";
inline constexpr const wchar_t* PAGE_IMGCONVERT = L"LAYOUT:PAGE_IMGCONVERT";
inline constexpr const wchar_t* PAGE_IMG_LIST = L"LAYOUT:PAGE_IMG_LIST";
inline constexpr const wchar_t* XML_MODALDLG = L"LAYOUT:XML_MODALDLG";
inline constexpr const wchar_t* XML_DLG_ERRORFILE = L"LAYOUT:XML_DLG_ERRORFILE";
inline constexpr const wchar_t* XML_DLG_ANALYPROGRESS = L"LAYOUT:XML_DLG_ANALYPROGRESS";
inline constexpr const wchar_t* XML_TOLLTIP_IMAGE = L"LAYOUT:XML_TOLLTIP_IMAGE";
inline constexpr const wchar_t* XML_NEW_TIP = L"LAYOUT:XML_NEW_TIP";
inline constexpr const wchar_t* XML_SUCCESS = L"LAYOUT:XML_SUCCESS";
inline constexpr const wchar_t* XML_CMNSET = L"LAYOUT:XML_CMNSET";
} // namespace R::layout

namespace R::smenuex {
inline constexpr const wchar_t* menu = L"SMENUEX:menu";
inline constexpr const wchar_t* menu_caption_ovs = L"SMENUEX:menu_caption_ovs";
inline constexpr const wchar_t* menu_empty = L"SMENUEX:menu_empty";
} // namespace R::smenuex

namespace R::values {
inline constexpr const wchar_t* string = L"values:string";
inline constexpr const wchar_t* color = L"values:color";
inline constexpr const wchar_t* skin = L"values:skin";
inline constexpr const wchar_t* style = L"values:style";
} // namespace R::values

namespace R::gif {
inline constexpr const wchar_t* SKIN_GIF_LOADING = L"GIF:SKIN_GIF_LOADING";
} // namespace R::gif

namespace R::pngtooltip {
inline constexpr const wchar_t* bg_tooltip = L"pngTooltip:bg_tooltip";
inline constexpr const wchar_t* tt_bg = L"pngTooltip:tt_bg";
} // namespace R::pngtooltip

namespace R::png {
inline constexpr const wchar_t* btn_add_file = L"PNG:btn_add_file";
inline constexpr const wchar_t* btn_add_dir = L"PNG:btn_add_dir";
inline constexpr const wchar_t* btn_add_clearAll = L"PNG:btn_add_clearAll";
inline constexpr const wchar_t* Drop_bkg = L"PNG:Drop_bkg";
inline constexpr const wchar_t* conver_bkg_top = L"PNG:conver_bkg_top";
inline constexpr const wchar_t* conver_bkg_bottom = L"PNG:conver_bkg_bottom";
inline constexpr const wchar_t* progress_empty_radius = L"PNG:progress_empty_radius";
inline constexpr const wchar_t* progress_full_radius = L"PNG:progress_full_radius";
inline constexpr const wchar_t* progress_fail_radius = L"PNG:progress_fail_radius";
inline constexpr const wchar_t* list_header_skin = L"PNG:list_header_skin";
inline constexpr const wchar_t* list_item_bkg = L"PNG:list_item_bkg";
inline constexpr const wchar_t* list_item_success_tip = L"PNG:list_item_success_tip";
inline constexpr const wchar_t* list_item_fail_tip = L"PNG:list_item_fail_tip";
inline constexpr const wchar_t* btn_start_convert = L"PNG:btn_start_convert";
inline constexpr const wchar_t* btn_stop_item = L"PNG:btn_stop_item";
inline constexpr const wchar_t* btn_renew_item = L"PNG:btn_renew_item";
inline constexpr const wchar_t* btn_open_file_dir = L"PNG:btn_open_file_dir";
inline constexpr const wchar_t* btn_clear_item = L"PNG:btn_clear_item";
inline constexpr const wchar_t* cbx_s_bkg = L"PNG:cbx_s_bkg";
inline constexpr const wchar_t* btn_dropdown = L"PNG:btn_dropdown";
inline constexpr const wchar_t* cbx_s_list_item = L"PNG:cbx_s_list_item";
inline constexpr const wchar_t* btn_search_edit_bkg1 = L"PNG:btn_search_edit_bkg1";
inline constexpr const wchar_t* btn_search_edit_bkg2 = L"PNG:btn_search_edit_bkg2";
inline constexpr const wchar_t* cbx_s_empty_bkg = L"PNG:cbx_s_empty_bkg";
inline constexpr const wchar_t* sbar_null_bkg = L"PNG:sbar_null_bkg";
inline constexpr const wchar_t* btn_chx_s_delete = L"PNG:btn_chx_s_delete";
inline constexpr const wchar_t* cbx_s_root_bkg = L"PNG:cbx_s_root_bkg";
inline constexpr const wchar_t* btn_slider_circle = L"PNG:btn_slider_circle";
inline constexpr const wchar_t* progress_full = L"PNG:progress_full";
inline constexpr const wchar_t* progress_empty = L"PNG:progress_empty";
inline constexpr const wchar_t* edit_bkg = L"PNG:edit_bkg";
inline constexpr const wchar_t* editbtn_up = L"PNG:editbtn_up";
inline constexpr const wchar_t* editbtn_down = L"PNG:editbtn_down";
inline constexpr const wchar_t* ic_image_tip = L"PNG:ic_image_tip";
inline constexpr const wchar_t* cbx_dir_bkg = L"PNG:cbx_dir_bkg";
inline constexpr const wchar_t* cbx_dir_list_bkg = L"PNG:cbx_dir_list_bkg";
inline constexpr const wchar_t* cbx_dir_list_item_bkg = L"PNG:cbx_dir_list_item_bkg";
inline constexpr const wchar_t* btn_open_dir = L"PNG:btn_open_dir";
inline constexpr const wchar_t* btn_normal_ok = L"PNG:btn_normal_ok";
inline constexpr const wchar_t* btn_normal_cancel = L"PNG:btn_normal_cancel";
inline constexpr const wchar_t* dlg_analze_bkg = L"PNG:dlg_analze_bkg";
inline constexpr const wchar_t* dlg_normol_close = L"PNG:dlg_normol_close";
inline constexpr const wchar_t* dlg_error_file_bkg = L"PNG:dlg_error_file_bkg";
inline constexpr const wchar_t* sbar_error = L"PNG:sbar_error";
inline constexpr const wchar_t* checkbox_cmn = L"PNG:checkbox_cmn";
inline constexpr const wchar_t* dlg_cmn_set_bkg = L"PNG:dlg_cmn_set_bkg";
inline constexpr const wchar_t* dlg_new_tip_bkg = L"PNG:dlg_new_tip_bkg";
inline constexpr const wchar_t* dlg_success_bkg = L"PNG:dlg_success_bkg";
} // namespace R::png

namespace R::icon {
inline constexpr const wchar_t* ICON_LOGO = L"ICON:ICON_LOGO";
} // namespace R::icon

namespace R::lang {
inline constexpr const wchar_t* en = L"lang:en";
} // namespace R::lang

namespace R::xml {
inline constexpr const wchar_t* SYS_XML_SKIN = L"XML:SYS_XML_SKIN";
inline constexpr const wchar_t* SYS_XML_EDITMENU = L"XML:SYS_XML_EDITMENU";
inline constexpr const wchar_t* SYS_XML_MSGBOX = L"XML:SYS_XML_MSGBOX";
} // namespace R::xml

namespace R::uidefglobal {
inline constexpr const wchar_t* global_skin = L"UIDEFGLOBAL:global_skin";
inline constexpr const wchar_t* global_style = L"UIDEFGLOBAL:global_style";
inline constexpr const wchar_t* global_theme_style = L"UIDEFGLOBAL:global_theme_style";
inline constexpr const wchar_t* global_color = L"UIDEFGLOBAL:global_color";
} // namespace R::uidefglobal

namespace R::langglobal {
inline constexpr const wchar_t* en = L"LANGGLOBAL:en";
} // namespace R::langglobal

namespace R::layoutglobal {
inline constexpr const wchar_t* XML_WKEDLG = L"LAYOUTGLOBAL:XML_WKEDLG";
inline constexpr const wchar_t* XML_WKEDLG_v3 = L"LAYOUTGLOBAL:XML_WKEDLG_v3";
inline constexpr const wchar_t* XML_ABOUTUS = L"LAYOUTGLOBAL:XML_ABOUTUS";
inline constexpr const wchar_t* XML_USERINFO = L"LAYOUTGLOBAL:XML_USERINFO";
inline constexpr const wchar_t* XML_TIP = L"LAYOUTGLOBAL:XML_TIP";
inline constexpr const wchar_t* dlg_mask = L"LAYOUTGLOBAL:dlg_mask";
inline constexpr const wchar_t* dlg_toast = L"LAYOUTGLOBAL:dlg_toast";
inline constexpr const wchar_t* dlg_tooltip = L"LAYOUTGLOBAL:dlg_tooltip";
inline constexpr const wchar_t* part_main_caption = L"LAYOUTGLOBAL:part_main_caption";
inline constexpr const wchar_t* part_main_caption_ovs = L"LAYOUTGLOBAL:part_main_caption_ovs";
inline constexpr const wchar_t* part_main_bottom = L"LAYOUTGLOBAL:part_main_bottom";
inline constexpr const wchar_t* part_main_bottom_ovs = L"LAYOUTGLOBAL:part_main_bottom_ovs";
inline constexpr const wchar_t* menu_empty = L"LAYOUTGLOBAL:menu_empty";
inline constexpr const wchar_t* menu_caption_ovs = L"LAYOUTGLOBAL:menu_caption_ovs";
inline constexpr const wchar_t* XML_DLG_TVLY_INVITE_COMMENT = L"LAYOUTGLOBAL:XML_DLG_TVLY_INVITE_COMMENT";
inline constexpr const wchar_t* XML_DLG_ERROR_RESULT = L"LAYOUTGLOBAL:XML_DLG_ERROR_RESULT";
inline constexpr const wchar_t* XML_DLG_ADV = L"LAYOUTGLOBAL:XML_DLG_ADV";
} // namespace R::layoutglobal

namespace R::pngsystem {
inline constexpr const wchar_t* SYS_BORDER = L"PNGSYSTEM:SYS_BORDER";
inline constexpr const wchar_t* SYS_CHECKBOX = L"PNGSYSTEM:SYS_CHECKBOX";
inline constexpr const wchar_t* SYS_RADIO = L"PNGSYSTEM:SYS_RADIO";
inline constexpr const wchar_t* SYS_FOCUS_CHECKBOX = L"PNGSYSTEM:SYS_FOCUS_CHECKBOX";
inline constexpr const wchar_t* SYS_FOCUS_RADIO = L"PNGSYSTEM:SYS_FOCUS_RADIO";
inline constexpr const wchar_t* SYS_DROPBTN = L"PNGSYSTEM:SYS_DROPBTN";
inline constexpr const wchar_t* SYS_SCROLLBAR = L"PNGSYSTEM:SYS_SCROLLBAR";
inline constexpr const wchar_t* SYS_TREE_CHECKBOX = L"PNGSYSTEM:SYS_TREE_CHECKBOX";
inline constexpr const wchar_t* SYS_TREE_TOGGLE = L"PNGSYSTEM:SYS_TREE_TOGGLE";
inline constexpr const wchar_t* SYS_TREE_LINES = L"PNGSYSTEM:SYS_TREE_LINES";
inline constexpr const wchar_t* SYS_HEADER = L"PNGSYSTEM:SYS_HEADER";
inline constexpr const wchar_t* SYS_SPLIT_VERT = L"PNGSYSTEM:SYS_SPLIT_VERT";
inline constexpr const wchar_t* SYS_SPLIT_HORZ = L"PNGSYSTEM:SYS_SPLIT_HORZ";
inline constexpr const wchar_t* SYS_PROG_BKGND = L"PNGSYSTEM:SYS_PROG_BKGND";
inline constexpr const wchar_t* SYS_PROG_BAR = L"PNGSYSTEM:SYS_PROG_BAR";
inline constexpr const wchar_t* SYS_VERT_PROG_BKGND = L"PNGSYSTEM:SYS_VERT_PROG_BKGND";
inline constexpr const wchar_t* SYS_VERT_PROG_BAR = L"PNGSYSTEM:SYS_VERT_PROG_BAR";
inline constexpr const wchar_t* SYS_SLIDER_THUMB = L"PNGSYSTEM:SYS_SLIDER_THUMB";
inline constexpr const wchar_t* SYS_TAB_PAGE = L"PNGSYSTEM:SYS_TAB_PAGE";
inline constexpr const wchar_t* SYS_BTN_MINIMIZE = L"PNGSYSTEM:SYS_BTN_MINIMIZE";
inline constexpr const wchar_t* SYS_BTN_RESTORE = L"PNGSYSTEM:SYS_BTN_RESTORE";
inline constexpr const wchar_t* SYS_BTN_CLOSE = L"PNGSYSTEM:SYS_BTN_CLOSE";
inline constexpr const wchar_t* SYS_BTN_MAXIMIZE = L"PNGSYSTEM:SYS_BTN_MAXIMIZE";
inline constexpr const wchar_t* SYS_MENU_CHECK = L"PNGSYSTEM:SYS_MENU_CHECK";
inline constexpr const wchar_t* SYS_MENU_ARROW = L"PNGSYSTEM:SYS_MENU_ARROW";
inline constexpr const wchar_t* SYS_MENU_SEP = L"PNGSYSTEM:SYS_MENU_SEP";
inline constexpr const wchar_t* SYS_MENU_BORDER = L"PNGSYSTEM:SYS_MENU_BORDER";
inline constexpr const wchar_t* SYS_MENU_SKIN = L"PNGSYSTEM:SYS_MENU_SKIN";
inline constexpr const wchar_t* SYS_ICONS = L"PNGSYSTEM:SYS_ICONS";
inline constexpr const wchar_t* SYS_WND_BKGND = L"PNGSYSTEM:SYS_WND_BKGND";
inline constexpr const wchar_t* SYS_BTN_PREV = L"PNGSYSTEM:SYS_BTN_PREV";
inline constexpr const wchar_t* SYS_BTN_NEXT = L"PNGSYSTEM:SYS_BTN_NEXT";
inline constexpr const wchar_t* SYS_SPIN_DOWN = L"PNGSYSTEM:SYS_SPIN_DOWN";
inline constexpr const wchar_t* SYS_SPIN_UP = L"PNGSYSTEM:SYS_SPIN_UP";
} // namespace R::pngsystem

namespace R::pngglobal {
inline constexpr const wchar_t* COLOR_WHITE = L"PNGGLOBAL:COLOR_WHITE";
inline constexpr const wchar_t* COLOR_GRAY = L"PNGGLOBAL:COLOR_GRAY";
inline constexpr const wchar_t* COLOR_GRAY_LIGHT = L"PNGGLOBAL:COLOR_GRAY_LIGHT";
inline constexpr const wchar_t* BG_MENU = L"PNGGLOBAL:BG_MENU";
inline constexpr const wchar_t* bg_menu_round = L"PNGGLOBAL:bg_menu_round";
inline constexpr const wchar_t* bg_menu_item_round = L"PNGGLOBAL:bg_menu_item_round";
inline constexpr const wchar_t* BG_CHECKBOX = L"PNGGLOBAL:BG_CHECKBOX";
inline constexpr const wchar_t* BG_RADIO = L"PNGGLOBAL:BG_RADIO";
inline constexpr const wchar_t* BG_RADIO_FOCUS = L"PNGGLOBAL:BG_RADIO_FOCUS";
inline constexpr const wchar_t* BTN_COMBOBOX_PNG = L"PNGGLOBAL:BTN_COMBOBOX_PNG";
inline constexpr const wchar_t* BG_CBB_LISTITEM = L"PNGGLOBAL:BG_CBB_LISTITEM";
inline constexpr const wchar_t* SCROLL_BAR = L"PNGGLOBAL:SCROLL_BAR";
inline constexpr const wchar_t* sb_no_bkgnd = L"PNGGLOBAL:sb_no_bkgnd";
inline constexpr const wchar_t* BG_PROGRESS_EMPTY = L"PNGGLOBAL:BG_PROGRESS_EMPTY";
inline constexpr const wchar_t* BG_PROGRESS_POS = L"PNGGLOBAL:BG_PROGRESS_POS";
inline constexpr const wchar_t* BG_SLIDERBAR = L"PNGGLOBAL:BG_SLIDERBAR";
inline constexpr const wchar_t* BG_POS_SLIDERBAR = L"PNGGLOBAL:BG_POS_SLIDERBAR";
inline constexpr const wchar_t* BTN_SLIDERBAR = L"PNGGLOBAL:BTN_SLIDERBAR";
inline constexpr const wchar_t* BTN_NORMAL = L"PNGGLOBAL:BTN_NORMAL";
inline constexpr const wchar_t* BTN_STRONG = L"PNGGLOBAL:BTN_STRONG";
inline constexpr const wchar_t* BTN_DEGREE = L"PNGGLOBAL:BTN_DEGREE";
inline constexpr const wchar_t* BG_DEGREE_EMPTY = L"PNGGLOBAL:BG_DEGREE_EMPTY";
inline constexpr const wchar_t* BG_DEGREE_SELECT = L"PNGGLOBAL:BG_DEGREE_SELECT";
inline constexpr const wchar_t* BG_DEGREE_POS = L"PNGGLOBAL:BG_DEGREE_POS";
inline constexpr const wchar_t* BG_SHADOWROUND = L"PNGGLOBAL:BG_SHADOWROUND";
inline constexpr const wchar_t* BG_SHADOWBORDER = L"PNGGLOBAL:BG_SHADOWBORDER";
inline constexpr const wchar_t* BG_BORDER_GRAY = L"PNGGLOBAL:BG_BORDER_GRAY";
inline constexpr const wchar_t* BG_LINE_BOTTOM = L"PNGGLOBAL:BG_LINE_BOTTOM";
inline constexpr const wchar_t* BG_LINE_BOTTOM_GRAY_LIGHT = L"PNGGLOBAL:BG_LINE_BOTTOM_GRAY_LIGHT";
inline constexpr const wchar_t* loading_dotted_v3 = L"PNGGLOBAL:loading_dotted_v3";
inline constexpr const wchar_t* loading_dotted = L"PNGGLOBAL:loading_dotted";
inline constexpr const wchar_t* loading_dotted_black = L"PNGGLOBAL:loading_dotted_black";
inline constexpr const wchar_t* btn_main_close_black = L"PNGGLOBAL:btn_main_close_black";
inline constexpr const wchar_t* btn_max_black = L"PNGGLOBAL:btn_max_black";
inline constexpr const wchar_t* btn_min_black = L"PNGGLOBAL:btn_min_black";
inline constexpr const wchar_t* btn_restore_black = L"PNGGLOBAL:btn_restore_black";
inline constexpr const wchar_t* btn_sign_black = L"PNGGLOBAL:btn_sign_black";
inline constexpr const wchar_t* btn_menu_black = L"PNGGLOBAL:btn_menu_black";
inline constexpr const wchar_t* btn_wechat_normal_black = L"PNGGLOBAL:btn_wechat_normal_black";
inline constexpr const wchar_t* BTN_MAIN_CLOSE = L"PNGGLOBAL:BTN_MAIN_CLOSE";
inline constexpr const wchar_t* BTN_MAIN_CLOSE_v3 = L"PNGGLOBAL:BTN_MAIN_CLOSE_v3";
inline constexpr const wchar_t* BTN_MAXIMIZE = L"PNGGLOBAL:BTN_MAXIMIZE";
inline constexpr const wchar_t* BTN_MAXIMIZE_v3 = L"PNGGLOBAL:BTN_MAXIMIZE_v3";
inline constexpr const wchar_t* BTN_MINIMIZE = L"PNGGLOBAL:BTN_MINIMIZE";
inline constexpr const wchar_t* BTN_MINIMIZE_v3 = L"PNGGLOBAL:BTN_MINIMIZE_v3";
inline constexpr const wchar_t* BTN_RESTORE = L"PNGGLOBAL:BTN_RESTORE";
inline constexpr const wchar_t* BTN_RESTORE_v3 = L"PNGGLOBAL:BTN_RESTORE_v3";
inline constexpr const wchar_t* BTN_MENU = L"PNGGLOBAL:BTN_MENU";
inline constexpr const wchar_t* BTN_MENU_v3 = L"PNGGLOBAL:BTN_MENU_v3";
inline constexpr const wchar_t* BTN_SIGN = L"PNGGLOBAL:BTN_SIGN";
inline constexpr const wchar_t* BTN_SIGN_v3 = L"PNGGLOBAL:BTN_SIGN_v3";
inline constexpr const wchar_t* BTN_WECHAT_NORMAL = L"PNGGLOBAL:BTN_WECHAT_NORMAL";
inline constexpr const wchar_t* BTN_WECHAT_NORMAL_v3 = L"PNGGLOBAL:BTN_WECHAT_NORMAL_v3";
inline constexpr const wchar_t* BTN_WECHAT_BUSINESS = L"PNGGLOBAL:BTN_WECHAT_BUSINESS";
inline constexpr const wchar_t* BTN_PHONE_NORMAL = L"PNGGLOBAL:BTN_PHONE_NORMAL";
inline constexpr const wchar_t* BTN_PHONE_BUSINESS = L"PNGGLOBAL:BTN_PHONE_BUSINESS";
inline constexpr const wchar_t* BTN_MAIL_NORMAL = L"PNGGLOBAL:BTN_MAIL_NORMAL";
inline constexpr const wchar_t* BTN_MAIL_BUSINESS = L"PNGGLOBAL:BTN_MAIL_BUSINESS";
inline constexpr const wchar_t* ICON_WECHAT = L"PNGGLOBAL:ICON_WECHAT";
inline constexpr const wchar_t* ICON_WECHAT_v3 = L"PNGGLOBAL:ICON_WECHAT_v3";
inline constexpr const wchar_t* btn_web_black = L"PNGGLOBAL:btn_web_black";
inline constexpr const wchar_t* btn_customer_black = L"PNGGLOBAL:btn_customer_black";
inline constexpr const wchar_t* btn_update_black = L"PNGGLOBAL:btn_update_black";
inline constexpr const wchar_t* BTN_WEB = L"PNGGLOBAL:BTN_WEB";
inline constexpr const wchar_t* BTN_CUSTOMER = L"PNGGLOBAL:BTN_CUSTOMER";
inline constexpr const wchar_t* BTN_UPDATE = L"PNGGLOBAL:BTN_UPDATE";
inline constexpr const wchar_t* BG_HEAD = L"PNGGLOBAL:BG_HEAD";
inline constexpr const wchar_t* ICON_WECHAT_40 = L"PNGGLOBAL:ICON_WECHAT_40";
inline constexpr const wchar_t* ICON_PHONE_40 = L"PNGGLOBAL:ICON_PHONE_40";
inline constexpr const wchar_t* ICON_MAIL_40 = L"PNGGLOBAL:ICON_MAIL_40";
inline constexpr const wchar_t* ICON_NORMAL = L"PNGGLOBAL:ICON_NORMAL";
inline constexpr const wchar_t* ICON_YES = L"PNGGLOBAL:ICON_YES";
inline constexpr const wchar_t* BTN_DLG_CLOSE = L"PNGGLOBAL:BTN_DLG_CLOSE";
inline constexpr const wchar_t* ICON_SUCCESS = L"PNGGLOBAL:ICON_SUCCESS";
inline constexpr const wchar_t* ICON_FAIL = L"PNGGLOBAL:ICON_FAIL";
inline constexpr const wchar_t* btn_normal_v2 = L"PNGGLOBAL:btn_normal_v2";
inline constexpr const wchar_t* btn_strong_v2 = L"PNGGLOBAL:btn_strong_v2";
inline constexpr const wchar_t* btn_normal_blackv2 = L"PNGGLOBAL:btn_normal_blackv2";
inline constexpr const wchar_t* btn_strong_blackv2 = L"PNGGLOBAL:btn_strong_blackv2";
inline constexpr const wchar_t* btn_close_black = L"PNGGLOBAL:btn_close_black";
inline constexpr const wchar_t* btn_close_white = L"PNGGLOBAL:btn_close_white";
inline constexpr const wchar_t* BTN_REFRESH = L"PNGGLOBAL:BTN_REFRESH";
inline constexpr const wchar_t* bkg_load_fail = L"PNGGLOBAL:bkg_load_fail";
inline constexpr const wchar_t* bkg_load_fail_black = L"PNGGLOBAL:bkg_load_fail_black";
inline constexpr const wchar_t* btn_loadclose = L"PNGGLOBAL:btn_loadclose";
inline constexpr const wchar_t* btn_loadclose_black = L"PNGGLOBAL:btn_loadclose_black";
inline constexpr const wchar_t* star1 = L"PNGGLOBAL:star1";
inline constexpr const wchar_t* star2 = L"PNGGLOBAL:star2";
inline constexpr const wchar_t* bg_tvly_invite_comment = L"PNGGLOBAL:bg_tvly_invite_comment";
inline constexpr const wchar_t* btn_tvly_close = L"PNGGLOBAL:btn_tvly_close";
} // namespace R::pngglobal
