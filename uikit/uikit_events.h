#pragma once
// The events the library's combo, search and edit controls add to the kit's.

#include "soui/events.h"

namespace SOUI {

inline constexpr int EVT_EDIT_END = 10000011;
inline constexpr int EVT_CB_SELCHANGING = 10001010;
inline constexpr int EVT_CB_SEARCH_RESULT = 10001015;
inline constexpr int EVT_CB_SEARCH_SELCHANGE = 10001016;

// An extended combo's choice, fired after its selection changed from its list.
SOUI_EVENT_BEGIN(EventCBSelChanging, EVT_CB_SELCHANGING, L"on_combobox_sel_changing")
int nOldSel = -1;
int nNewSel = -1;
SOUI_EVENT_END()

// A search list filtered: how many items it shows now.
SOUI_EVENT_BEGIN(EventCBSerachResult, EVT_CB_SEARCH_RESULT, L"on_combobox_search_result")
int nCount = 0;
SOUI_EVENT_END()

// An item of a searchable combo was chosen: its position in the full list.
SOUI_EVENT_BEGIN(EventCBSeSelChange, EVT_CB_SEARCH_SELCHANGE, L"on_combosearch_sel_change")
int nIndex = -1;
SOUI_EVENT_END()

// An extended edit began (focus gained) or ended (focus lost) editing.
SOUI_EVENT_BEGIN(SEvtEditStateChanged, EVT_EDIT_END, L"on_richedit_edit_end")
bool bEditing = false;
SOUI_EVENT_END()

} // namespace SOUI
