/*
 * Holds every resource name as a compile-time wide-string constant made of a type, a colon and a
 * name, with one nested struct per resource type. Code looks resources up through these constants
 * rather than writing the strings itself. Each member is a static constexpr pointer to a string
 * literal, which C++17 makes an inline variable, so the header needs no source file and all
 * translation units share one definition. The R namespace at the end aliases each nested struct,
 * so R::uidefglobal::global_skin, as used by SGlobalResHolder::Load, is the same constant as
 * ResourceNameTable::uidefglobal::global_skin.
 */
#pragma once
// Every resource the program names, as "TYPE:name" (types match without
// regard to case): constant data, grouped by type, complete before main
// runs. Code refers to resources through it, by its short name R::
// (R::layout::XML_MAINWND).

struct ResourceNameTable {
    // Types match without regard to case, so "UIDEF:" here and a lowercase "uidef:" spelling name
    // the same type.
    struct uidef {
        // Each value points to a string literal; equal names from different literals need not
        // share an address, so compare names by their text.
        static constexpr const wchar_t* XML_INIT = L"UIDEF:XML_INIT";
    };

    // Eleven layout names; each value is the type, a colon and the member's own name, so the
    // member name tells the resource name.
    struct layout {
        static constexpr const wchar_t* XML_MAINWND = L"LAYOUT:XML_MAINWND";
        static constexpr const wchar_t* PAGE_HOME = L"LAYOUT:PAGE_HOME";
        static constexpr const wchar_t* PAGE_IMGCONVERT = L"LAYOUT:PAGE_IMGCONVERT";
        static constexpr const wchar_t* PAGE_IMG_LIST = L"LAYOUT:PAGE_IMG_LIST";
        static constexpr const wchar_t* XML_MODALDLG = L"LAYOUT:XML_MODALDLG";
        static constexpr const wchar_t* XML_DLG_ERRORFILE = L"LAYOUT:XML_DLG_ERRORFILE";
        static constexpr const wchar_t* XML_DLG_ANALYPROGRESS = L"LAYOUT:XML_DLG_ANALYPROGRESS";
        // Names are kept as they stand; the text after the colon is the key that is looked up, so
        // changing it changes which layout is found.
        static constexpr const wchar_t* XML_TOLLTIP_IMAGE = L"LAYOUT:XML_TOLLTIP_IMAGE";
        static constexpr const wchar_t* XML_NEW_TIP = L"LAYOUT:XML_NEW_TIP";
        static constexpr const wchar_t* XML_SUCCESS = L"LAYOUT:XML_SUCCESS";
        static constexpr const wchar_t* XML_CMNSET = L"LAYOUT:XML_CMNSET";
    };

    // Three menu names. menu_caption_ovs and menu_empty also appear under layoutglobal, but with a
    // different type, so they are different resources.
    struct smenuex {
        static constexpr const wchar_t* menu = L"SMENUEX:menu";
        static constexpr const wchar_t* menu_caption_ovs = L"SMENUEX:menu_caption_ovs";
        static constexpr const wchar_t* menu_empty = L"SMENUEX:menu_empty";
    };

    // Here the type is lowercase and the names are plain words; this still works because types
    // match without regard to case.
    struct values {
        static constexpr const wchar_t* string = L"values:string";
        static constexpr const wchar_t* color = L"values:color";
        static constexpr const wchar_t* skin = L"values:skin";
        static constexpr const wchar_t* style = L"values:style";
    };

    // The only name of type GIF.
    struct gif {
        static constexpr const wchar_t* SKIN_GIF_LOADING = L"GIF:SKIN_GIF_LOADING";
    };

    // The type is written pngTooltip in mixed case, and it still matches any other casing of that
    // type.
    struct pngtooltip {
        static constexpr const wchar_t* bg_tooltip = L"pngTooltip:bg_tooltip";
        static constexpr const wchar_t* tt_bg = L"pngTooltip:tt_bg";
    };

    // Forty-eight PNG names, each spelled as it stands, mixed case included, as in
    // btn_add_clearAll and Drop_bkg. Case-blind matching is promised only for the type, so copy
    // the name part exactly.
    struct png {
        static constexpr const wchar_t* btn_add_file = L"PNG:btn_add_file";
        static constexpr const wchar_t* btn_add_dir = L"PNG:btn_add_dir";
        static constexpr const wchar_t* btn_add_clearAll = L"PNG:btn_add_clearAll";
        // One of the names that begins with a capital while its neighbours are lowercase; keep the
        // capital when referring to it.
        static constexpr const wchar_t* Drop_bkg = L"PNG:Drop_bkg";
        static constexpr const wchar_t* conver_bkg_top = L"PNG:conver_bkg_top";
        static constexpr const wchar_t* conver_bkg_bottom = L"PNG:conver_bkg_bottom";
        static constexpr const wchar_t* progress_empty_radius = L"PNG:progress_empty_radius";
        static constexpr const wchar_t* progress_full_radius = L"PNG:progress_full_radius";
        static constexpr const wchar_t* progress_fail_radius = L"PNG:progress_fail_radius";
        static constexpr const wchar_t* list_header_skin = L"PNG:list_header_skin";
        static constexpr const wchar_t* list_item_bkg = L"PNG:list_item_bkg";
        static constexpr const wchar_t* list_item_success_tip = L"PNG:list_item_success_tip";
        static constexpr const wchar_t* list_item_fail_tip = L"PNG:list_item_fail_tip";
        static constexpr const wchar_t* btn_start_convert = L"PNG:btn_start_convert";
        static constexpr const wchar_t* btn_stop_item = L"PNG:btn_stop_item";
        static constexpr const wchar_t* btn_renew_item = L"PNG:btn_renew_item";
        static constexpr const wchar_t* btn_open_file_dir = L"PNG:btn_open_file_dir";
        static constexpr const wchar_t* btn_clear_item = L"PNG:btn_clear_item";
        static constexpr const wchar_t* cbx_s_bkg = L"PNG:cbx_s_bkg";
        static constexpr const wchar_t* btn_dropdown = L"PNG:btn_dropdown";
        static constexpr const wchar_t* cbx_s_list_item = L"PNG:cbx_s_list_item";
        static constexpr const wchar_t* btn_search_edit_bkg1 = L"PNG:btn_search_edit_bkg1";
        static constexpr const wchar_t* btn_search_edit_bkg2 = L"PNG:btn_search_edit_bkg2";
        static constexpr const wchar_t* cbx_s_empty_bkg = L"PNG:cbx_s_empty_bkg";
        static constexpr const wchar_t* sbar_null_bkg = L"PNG:sbar_null_bkg";
        static constexpr const wchar_t* btn_chx_s_delete = L"PNG:btn_chx_s_delete";
        static constexpr const wchar_t* cbx_s_root_bkg = L"PNG:cbx_s_root_bkg";
        static constexpr const wchar_t* btn_slider_circle = L"PNG:btn_slider_circle";
        static constexpr const wchar_t* progress_full = L"PNG:progress_full";
        static constexpr const wchar_t* progress_empty = L"PNG:progress_empty";
        static constexpr const wchar_t* edit_bkg = L"PNG:edit_bkg";
        static constexpr const wchar_t* editbtn_up = L"PNG:editbtn_up";
        static constexpr const wchar_t* editbtn_down = L"PNG:editbtn_down";
        static constexpr const wchar_t* ic_image_tip = L"PNG:ic_image_tip";
        static constexpr const wchar_t* cbx_dir_bkg = L"PNG:cbx_dir_bkg";
        static constexpr const wchar_t* cbx_dir_list_bkg = L"PNG:cbx_dir_list_bkg";
        static constexpr const wchar_t* cbx_dir_list_item_bkg = L"PNG:cbx_dir_list_item_bkg";
        static constexpr const wchar_t* btn_open_dir = L"PNG:btn_open_dir";
        static constexpr const wchar_t* btn_normal_ok = L"PNG:btn_normal_ok";
        static constexpr const wchar_t* btn_normal_cancel = L"PNG:btn_normal_cancel";
        // Spelling is part of the key: a corrected name here would no longer find the resource
        // stored under the old one.
        static constexpr const wchar_t* dlg_analze_bkg = L"PNG:dlg_analze_bkg";
        static constexpr const wchar_t* dlg_normol_close = L"PNG:dlg_normol_close";
        static constexpr const wchar_t* dlg_error_file_bkg = L"PNG:dlg_error_file_bkg";
        static constexpr const wchar_t* sbar_error = L"PNG:sbar_error";
        static constexpr const wchar_t* checkbox_cmn = L"PNG:checkbox_cmn";
        static constexpr const wchar_t* dlg_cmn_set_bkg = L"PNG:dlg_cmn_set_bkg";
        static constexpr const wchar_t* dlg_new_tip_bkg = L"PNG:dlg_new_tip_bkg";
        static constexpr const wchar_t* dlg_success_bkg = L"PNG:dlg_success_bkg";
    };

    // The only name of type ICON.
    struct icon {
        static constexpr const wchar_t* ICON_LOGO = L"ICON:ICON_LOGO";
    };

    // The lang entry and the langglobal entry share the name en but differ in type, so they name
    // two resources.
    struct lang {
        static constexpr const wchar_t* en = L"lang:en";
    };

    // Three names of type XML, all with a SYS_ prefix.
    struct xml {
        static constexpr const wchar_t* SYS_XML_SKIN = L"XML:SYS_XML_SKIN";
        static constexpr const wchar_t* SYS_XML_EDITMENU = L"XML:SYS_XML_EDITMENU";
        static constexpr const wchar_t* SYS_XML_MSGBOX = L"XML:SYS_XML_MSGBOX";
    };

    // The four shared definitions that SGlobalResHolder::Load reads, in the order skin, style,
    // colour, theme style. The order of the members here has no effect on that order.
    struct uidefglobal {
        static constexpr const wchar_t* global_skin = L"UIDEFGLOBAL:global_skin";
        static constexpr const wchar_t* global_style = L"UIDEFGLOBAL:global_style";
        static constexpr const wchar_t* global_theme_style = L"UIDEFGLOBAL:global_theme_style";
        static constexpr const wchar_t* global_color = L"UIDEFGLOBAL:global_color";
    };

    // The only LANGGLOBAL name.
    struct langglobal {
        static constexpr const wchar_t* en = L"LANGGLOBAL:en";
    };

    // Seventeen global layout names. Several come in a plain form and a _v3 form, and these are
    // separate resources, each looked up on its own.
    struct layoutglobal {
        static constexpr const wchar_t* XML_WKEDLG = L"LAYOUTGLOBAL:XML_WKEDLG";
        static constexpr const wchar_t* XML_WKEDLG_v3 = L"LAYOUTGLOBAL:XML_WKEDLG_v3";
        static constexpr const wchar_t* XML_ABOUTUS = L"LAYOUTGLOBAL:XML_ABOUTUS";
        static constexpr const wchar_t* XML_USERINFO = L"LAYOUTGLOBAL:XML_USERINFO";
        static constexpr const wchar_t* XML_TIP = L"LAYOUTGLOBAL:XML_TIP";
        static constexpr const wchar_t* dlg_mask = L"LAYOUTGLOBAL:dlg_mask";
        static constexpr const wchar_t* dlg_toast = L"LAYOUTGLOBAL:dlg_toast";
        static constexpr const wchar_t* dlg_tooltip = L"LAYOUTGLOBAL:dlg_tooltip";
        static constexpr const wchar_t* part_main_caption = L"LAYOUTGLOBAL:part_main_caption";
        static constexpr const wchar_t* part_main_caption_ovs = L"LAYOUTGLOBAL:part_main_caption_ovs";
        static constexpr const wchar_t* part_main_bottom = L"LAYOUTGLOBAL:part_main_bottom";
        static constexpr const wchar_t* part_main_bottom_ovs = L"LAYOUTGLOBAL:part_main_bottom_ovs";
        // These two share their names with smenuex entries; only the type tells them apart.
        static constexpr const wchar_t* menu_empty = L"LAYOUTGLOBAL:menu_empty";
        static constexpr const wchar_t* menu_caption_ovs = L"LAYOUTGLOBAL:menu_caption_ovs";
        static constexpr const wchar_t* XML_DLG_TVLY_INVITE_COMMENT = L"LAYOUTGLOBAL:XML_DLG_TVLY_INVITE_COMMENT";
        static constexpr const wchar_t* XML_DLG_ERROR_RESULT = L"LAYOUTGLOBAL:XML_DLG_ERROR_RESULT";
        static constexpr const wchar_t* XML_DLG_ADV = L"LAYOUTGLOBAL:XML_DLG_ADV";
    };

    // Thirty-four PNGSYSTEM names, all upper case and all prefixed SYS_.
    struct pngsystem {
        static constexpr const wchar_t* SYS_BORDER = L"PNGSYSTEM:SYS_BORDER";
        static constexpr const wchar_t* SYS_CHECKBOX = L"PNGSYSTEM:SYS_CHECKBOX";
        static constexpr const wchar_t* SYS_RADIO = L"PNGSYSTEM:SYS_RADIO";
        static constexpr const wchar_t* SYS_FOCUS_CHECKBOX = L"PNGSYSTEM:SYS_FOCUS_CHECKBOX";
        static constexpr const wchar_t* SYS_FOCUS_RADIO = L"PNGSYSTEM:SYS_FOCUS_RADIO";
        static constexpr const wchar_t* SYS_DROPBTN = L"PNGSYSTEM:SYS_DROPBTN";
        static constexpr const wchar_t* SYS_SCROLLBAR = L"PNGSYSTEM:SYS_SCROLLBAR";
        static constexpr const wchar_t* SYS_TREE_CHECKBOX = L"PNGSYSTEM:SYS_TREE_CHECKBOX";
        static constexpr const wchar_t* SYS_TREE_TOGGLE = L"PNGSYSTEM:SYS_TREE_TOGGLE";
        static constexpr const wchar_t* SYS_TREE_LINES = L"PNGSYSTEM:SYS_TREE_LINES";
        static constexpr const wchar_t* SYS_HEADER = L"PNGSYSTEM:SYS_HEADER";
        static constexpr const wchar_t* SYS_SPLIT_VERT = L"PNGSYSTEM:SYS_SPLIT_VERT";
        static constexpr const wchar_t* SYS_SPLIT_HORZ = L"PNGSYSTEM:SYS_SPLIT_HORZ";
        static constexpr const wchar_t* SYS_PROG_BKGND = L"PNGSYSTEM:SYS_PROG_BKGND";
        static constexpr const wchar_t* SYS_PROG_BAR = L"PNGSYSTEM:SYS_PROG_BAR";
        static constexpr const wchar_t* SYS_VERT_PROG_BKGND = L"PNGSYSTEM:SYS_VERT_PROG_BKGND";
        static constexpr const wchar_t* SYS_VERT_PROG_BAR = L"PNGSYSTEM:SYS_VERT_PROG_BAR";
        static constexpr const wchar_t* SYS_SLIDER_THUMB = L"PNGSYSTEM:SYS_SLIDER_THUMB";
        static constexpr const wchar_t* SYS_TAB_PAGE = L"PNGSYSTEM:SYS_TAB_PAGE";
        static constexpr const wchar_t* SYS_BTN_MINIMIZE = L"PNGSYSTEM:SYS_BTN_MINIMIZE";
        static constexpr const wchar_t* SYS_BTN_RESTORE = L"PNGSYSTEM:SYS_BTN_RESTORE";
        static constexpr const wchar_t* SYS_BTN_CLOSE = L"PNGSYSTEM:SYS_BTN_CLOSE";
        static constexpr const wchar_t* SYS_BTN_MAXIMIZE = L"PNGSYSTEM:SYS_BTN_MAXIMIZE";
        static constexpr const wchar_t* SYS_MENU_CHECK = L"PNGSYSTEM:SYS_MENU_CHECK";
        static constexpr const wchar_t* SYS_MENU_ARROW = L"PNGSYSTEM:SYS_MENU_ARROW";
        static constexpr const wchar_t* SYS_MENU_SEP = L"PNGSYSTEM:SYS_MENU_SEP";
        static constexpr const wchar_t* SYS_MENU_BORDER = L"PNGSYSTEM:SYS_MENU_BORDER";
        static constexpr const wchar_t* SYS_MENU_SKIN = L"PNGSYSTEM:SYS_MENU_SKIN";
        static constexpr const wchar_t* SYS_ICONS = L"PNGSYSTEM:SYS_ICONS";
        static constexpr const wchar_t* SYS_WND_BKGND = L"PNGSYSTEM:SYS_WND_BKGND";
        static constexpr const wchar_t* SYS_BTN_PREV = L"PNGSYSTEM:SYS_BTN_PREV";
        static constexpr const wchar_t* SYS_BTN_NEXT = L"PNGSYSTEM:SYS_BTN_NEXT";
        static constexpr const wchar_t* SYS_SPIN_DOWN = L"PNGSYSTEM:SYS_SPIN_DOWN";
        static constexpr const wchar_t* SYS_SPIN_UP = L"PNGSYSTEM:SYS_SPIN_UP";
    };

    // Ninety PNGGLOBAL names. Several differ from another only by a _v3 suffix, as BTN_MAIN_CLOSE
    // and BTN_MAIN_CLOSE_v3 do, and each is its own resource.
    struct pngglobal {
        static constexpr const wchar_t* COLOR_WHITE = L"PNGGLOBAL:COLOR_WHITE";
        static constexpr const wchar_t* COLOR_GRAY = L"PNGGLOBAL:COLOR_GRAY";
        static constexpr const wchar_t* COLOR_GRAY_LIGHT = L"PNGGLOBAL:COLOR_GRAY_LIGHT";
        static constexpr const wchar_t* BG_MENU = L"PNGGLOBAL:BG_MENU";
        static constexpr const wchar_t* bg_menu_round = L"PNGGLOBAL:bg_menu_round";
        static constexpr const wchar_t* bg_menu_item_round = L"PNGGLOBAL:bg_menu_item_round";
        static constexpr const wchar_t* BG_CHECKBOX = L"PNGGLOBAL:BG_CHECKBOX";
        static constexpr const wchar_t* BG_RADIO = L"PNGGLOBAL:BG_RADIO";
        static constexpr const wchar_t* BG_RADIO_FOCUS = L"PNGGLOBAL:BG_RADIO_FOCUS";
        static constexpr const wchar_t* BTN_COMBOBOX_PNG = L"PNGGLOBAL:BTN_COMBOBOX_PNG";
        static constexpr const wchar_t* BG_CBB_LISTITEM = L"PNGGLOBAL:BG_CBB_LISTITEM";
        static constexpr const wchar_t* SCROLL_BAR = L"PNGGLOBAL:SCROLL_BAR";
        static constexpr const wchar_t* sb_no_bkgnd = L"PNGGLOBAL:sb_no_bkgnd";
        static constexpr const wchar_t* BG_PROGRESS_EMPTY = L"PNGGLOBAL:BG_PROGRESS_EMPTY";
        static constexpr const wchar_t* BG_PROGRESS_POS = L"PNGGLOBAL:BG_PROGRESS_POS";
        static constexpr const wchar_t* BG_SLIDERBAR = L"PNGGLOBAL:BG_SLIDERBAR";
        static constexpr const wchar_t* BG_POS_SLIDERBAR = L"PNGGLOBAL:BG_POS_SLIDERBAR";
        static constexpr const wchar_t* BTN_SLIDERBAR = L"PNGGLOBAL:BTN_SLIDERBAR";
        static constexpr const wchar_t* BTN_NORMAL = L"PNGGLOBAL:BTN_NORMAL";
        static constexpr const wchar_t* BTN_STRONG = L"PNGGLOBAL:BTN_STRONG";
        static constexpr const wchar_t* BTN_DEGREE = L"PNGGLOBAL:BTN_DEGREE";
        static constexpr const wchar_t* BG_DEGREE_EMPTY = L"PNGGLOBAL:BG_DEGREE_EMPTY";
        static constexpr const wchar_t* BG_DEGREE_SELECT = L"PNGGLOBAL:BG_DEGREE_SELECT";
        static constexpr const wchar_t* BG_DEGREE_POS = L"PNGGLOBAL:BG_DEGREE_POS";
        static constexpr const wchar_t* BG_SHADOWROUND = L"PNGGLOBAL:BG_SHADOWROUND";
        static constexpr const wchar_t* BG_SHADOWBORDER = L"PNGGLOBAL:BG_SHADOWBORDER";
        static constexpr const wchar_t* BG_BORDER_GRAY = L"PNGGLOBAL:BG_BORDER_GRAY";
        static constexpr const wchar_t* BG_LINE_BOTTOM = L"PNGGLOBAL:BG_LINE_BOTTOM";
        static constexpr const wchar_t* BG_LINE_BOTTOM_GRAY_LIGHT = L"PNGGLOBAL:BG_LINE_BOTTOM_GRAY_LIGHT";
        static constexpr const wchar_t* loading_dotted_v3 = L"PNGGLOBAL:loading_dotted_v3";
        static constexpr const wchar_t* loading_dotted = L"PNGGLOBAL:loading_dotted";
        static constexpr const wchar_t* loading_dotted_black = L"PNGGLOBAL:loading_dotted_black";
        // The lowercase _black names and their uppercase counterparts, such as
        // btn_main_close_black and BTN_MAIN_CLOSE, differ in the name part and so are distinct
        // keys.
        static constexpr const wchar_t* btn_main_close_black = L"PNGGLOBAL:btn_main_close_black";
        static constexpr const wchar_t* btn_max_black = L"PNGGLOBAL:btn_max_black";
        static constexpr const wchar_t* btn_min_black = L"PNGGLOBAL:btn_min_black";
        static constexpr const wchar_t* btn_restore_black = L"PNGGLOBAL:btn_restore_black";
        static constexpr const wchar_t* btn_sign_black = L"PNGGLOBAL:btn_sign_black";
        static constexpr const wchar_t* btn_menu_black = L"PNGGLOBAL:btn_menu_black";
        static constexpr const wchar_t* btn_wechat_normal_black = L"PNGGLOBAL:btn_wechat_normal_black";
        static constexpr const wchar_t* BTN_MAIN_CLOSE = L"PNGGLOBAL:BTN_MAIN_CLOSE";
        static constexpr const wchar_t* BTN_MAIN_CLOSE_v3 = L"PNGGLOBAL:BTN_MAIN_CLOSE_v3";
        static constexpr const wchar_t* BTN_MAXIMIZE = L"PNGGLOBAL:BTN_MAXIMIZE";
        static constexpr const wchar_t* BTN_MAXIMIZE_v3 = L"PNGGLOBAL:BTN_MAXIMIZE_v3";
        static constexpr const wchar_t* BTN_MINIMIZE = L"PNGGLOBAL:BTN_MINIMIZE";
        static constexpr const wchar_t* BTN_MINIMIZE_v3 = L"PNGGLOBAL:BTN_MINIMIZE_v3";
        static constexpr const wchar_t* BTN_RESTORE = L"PNGGLOBAL:BTN_RESTORE";
        static constexpr const wchar_t* BTN_RESTORE_v3 = L"PNGGLOBAL:BTN_RESTORE_v3";
        static constexpr const wchar_t* BTN_MENU = L"PNGGLOBAL:BTN_MENU";
        static constexpr const wchar_t* BTN_MENU_v3 = L"PNGGLOBAL:BTN_MENU_v3";
        static constexpr const wchar_t* BTN_SIGN = L"PNGGLOBAL:BTN_SIGN";
        static constexpr const wchar_t* BTN_SIGN_v3 = L"PNGGLOBAL:BTN_SIGN_v3";
        static constexpr const wchar_t* BTN_WECHAT_NORMAL = L"PNGGLOBAL:BTN_WECHAT_NORMAL";
        static constexpr const wchar_t* BTN_WECHAT_NORMAL_v3 = L"PNGGLOBAL:BTN_WECHAT_NORMAL_v3";
        static constexpr const wchar_t* BTN_WECHAT_BUSINESS = L"PNGGLOBAL:BTN_WECHAT_BUSINESS";
        static constexpr const wchar_t* BTN_PHONE_NORMAL = L"PNGGLOBAL:BTN_PHONE_NORMAL";
        static constexpr const wchar_t* BTN_PHONE_BUSINESS = L"PNGGLOBAL:BTN_PHONE_BUSINESS";
        static constexpr const wchar_t* BTN_MAIL_NORMAL = L"PNGGLOBAL:BTN_MAIL_NORMAL";
        static constexpr const wchar_t* BTN_MAIL_BUSINESS = L"PNGGLOBAL:BTN_MAIL_BUSINESS";
        static constexpr const wchar_t* ICON_WECHAT = L"PNGGLOBAL:ICON_WECHAT";
        static constexpr const wchar_t* ICON_WECHAT_v3 = L"PNGGLOBAL:ICON_WECHAT_v3";
        static constexpr const wchar_t* btn_web_black = L"PNGGLOBAL:btn_web_black";
        static constexpr const wchar_t* btn_customer_black = L"PNGGLOBAL:btn_customer_black";
        static constexpr const wchar_t* btn_update_black = L"PNGGLOBAL:btn_update_black";
        static constexpr const wchar_t* BTN_WEB = L"PNGGLOBAL:BTN_WEB";
        static constexpr const wchar_t* BTN_CUSTOMER = L"PNGGLOBAL:BTN_CUSTOMER";
        static constexpr const wchar_t* BTN_UPDATE = L"PNGGLOBAL:BTN_UPDATE";
        static constexpr const wchar_t* BG_HEAD = L"PNGGLOBAL:BG_HEAD";
        // The _40 suffix is part of the name, so ICON_WECHAT, ICON_WECHAT_v3 and ICON_WECHAT_40
        // are three keys.
        static constexpr const wchar_t* ICON_WECHAT_40 = L"PNGGLOBAL:ICON_WECHAT_40";
        static constexpr const wchar_t* ICON_PHONE_40 = L"PNGGLOBAL:ICON_PHONE_40";
        static constexpr const wchar_t* ICON_MAIL_40 = L"PNGGLOBAL:ICON_MAIL_40";
        static constexpr const wchar_t* ICON_NORMAL = L"PNGGLOBAL:ICON_NORMAL";
        static constexpr const wchar_t* ICON_YES = L"PNGGLOBAL:ICON_YES";
        static constexpr const wchar_t* BTN_DLG_CLOSE = L"PNGGLOBAL:BTN_DLG_CLOSE";
        static constexpr const wchar_t* ICON_SUCCESS = L"PNGGLOBAL:ICON_SUCCESS";
        static constexpr const wchar_t* ICON_FAIL = L"PNGGLOBAL:ICON_FAIL";
        static constexpr const wchar_t* btn_normal_v2 = L"PNGGLOBAL:btn_normal_v2";
        static constexpr const wchar_t* btn_strong_v2 = L"PNGGLOBAL:btn_strong_v2";
        static constexpr const wchar_t* btn_normal_blackv2 = L"PNGGLOBAL:btn_normal_blackv2";
        static constexpr const wchar_t* btn_strong_blackv2 = L"PNGGLOBAL:btn_strong_blackv2";
        static constexpr const wchar_t* btn_close_black = L"PNGGLOBAL:btn_close_black";
        static constexpr const wchar_t* btn_close_white = L"PNGGLOBAL:btn_close_white";
        static constexpr const wchar_t* BTN_REFRESH = L"PNGGLOBAL:BTN_REFRESH";
        static constexpr const wchar_t* bkg_load_fail = L"PNGGLOBAL:bkg_load_fail";
        static constexpr const wchar_t* bkg_load_fail_black = L"PNGGLOBAL:bkg_load_fail_black";
        static constexpr const wchar_t* btn_loadclose = L"PNGGLOBAL:btn_loadclose";
        static constexpr const wchar_t* btn_loadclose_black = L"PNGGLOBAL:btn_loadclose_black";
        static constexpr const wchar_t* star1 = L"PNGGLOBAL:star1";
        static constexpr const wchar_t* star2 = L"PNGGLOBAL:star2";
        static constexpr const wchar_t* bg_tvly_invite_comment = L"PNGGLOBAL:bg_tvly_invite_comment";
        // Last member of the last group; the R aliases below give each nested struct its short
        // name.
        static constexpr const wchar_t* btn_tvly_close = L"PNGGLOBAL:btn_tvly_close";
    };
};

namespace R {
using uidef = ResourceNameTable::uidef;
using layout = ResourceNameTable::layout;
using smenuex = ResourceNameTable::smenuex;
using values = ResourceNameTable::values;
using gif = ResourceNameTable::gif;
using pngtooltip = ResourceNameTable::pngtooltip;
using png = ResourceNameTable::png;
using icon = ResourceNameTable::icon;
using lang = ResourceNameTable::lang;
using xml = ResourceNameTable::xml;
using uidefglobal = ResourceNameTable::uidefglobal;
using langglobal = ResourceNameTable::langglobal;
using layoutglobal = ResourceNameTable::layoutglobal;
using pngsystem = ResourceNameTable::pngsystem;
using pngglobal = ResourceNameTable::pngglobal;
} // namespace R
