#pragma once
// SMCListViewDataSetObserverEx: the multi-column list view's ear on its
// adapter. Data changes (the whole set or one row) rebuild the view; an
// invalidation (the selection changed) marks its rows stale for the next paint.

#include "soui/adapter.h"

namespace SOUI {

class SMCListViewEx;

class SMCListViewDataSetObserverEx : public TObjRefImpl<ILvDataSetObserver> {
public:
    // The view is not owned; it outlives its observer's registration.
    explicit SMCListViewDataSetObserverEx(SMCListViewEx* view) : m_view(view) {}

    void onChanged() override;
    void onInvalidated() override;
    // The whole view refreshes; the row does not matter.
    void OnItemChanged(int position) override;

private:
    SMCListViewEx* m_view;
};

} // namespace SOUI
