/*
 * Forwards adapter notifications to the list view; a one-row change gets the same full refresh as
 * a whole-set change.
 */
#include "uikit/mclistview_observer_ex.h"

#include "uikit/mclistview_ex.h"

namespace SOUI {

void SMCListViewDataSetObserverEx::onChanged() { m_view->onDataSetChanged(); }

void SMCListViewDataSetObserverEx::onInvalidated() { m_view->onDataSetInvalidated(); }

void SMCListViewDataSetObserverEx::OnItemChanged(int) { m_view->onDataSetChanged(); }

} // namespace SOUI
