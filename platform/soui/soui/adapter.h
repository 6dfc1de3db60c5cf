#pragma once
// Adapters: what list views show. An adapter counts the rows, fills a row's
// item panel from the row template (getView), groups rows by view type (one
// recycle bin per type) and tells its registered observers when the data
// changed. IMcAdapter adds the columns of a multi-column list view.
// LvAdatperImpl supplies the observer list and the usual defaults; an
// adapter derives from TObjRefImpl<LvAdatperImpl<IMcAdapter>> (or ILvAdapter)
// and writes getCount and getView (and GetColumnName).

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "soui/item_panel.h"
#include "soui/listview_locator.h"
#include "soui/ref.h"

namespace SOUI {

class ILvDataSetObserver : public IObjRef {
public:
    // Rows were added, removed or changed: rebuild.
    virtual void onChanged() = 0;
    // The shown rows are stale (e.g. their selection states): repaint.
    virtual void onInvalidated() = 0;
    // One row's data changed.
    virtual void OnItemChanged(int position) = 0;
};

class ILvAdapter : public IObjRef, public ILvCountSource {
public:
    virtual void registerDataSetObserver(ILvDataSetObserver* observer) = 0;
    virtual void unregisterDataSetObserver(ILvDataSetObserver* observer) = 0;
    int getCount() override = 0;
    // Fills `panel` for row `position`; builds its children from `templ` when it has none.
    virtual void getView(int position, SItemPanel* panel, pugi::xml_node templ) = 0;
    // `state`: WndState_Hover and WndState_Check (selected) bits of the row.
    virtual int getItemViewType(int position, DWORD state) = 0;
    virtual int getViewTypeCount() = 0;
    // The row's size when rows have their own heights; `container` is the space offered.
    virtual CSize getViewDesiredSize(int position, SItemPanel* panel, const CRect& container) = 0;
    virtual bool isEmpty() = 0;
    virtual ULONG_PTR getItemData(int position) = 0;
    virtual std::wstring getItemDesc(int position) = 0;
    // Once, when a list view takes the adapter.
    virtual void InitByTemplate(pugi::xml_node templ) = 0;
};

class IMcAdapter : public ILvAdapter {
public:
    // The name of the window in a row panel that shows column `column`.
    virtual std::wstring GetColumnName(int column) const = 0;
    virtual bool IsColumnVisible(int) const { return true; }
    // A header click asks for sorting; true when the rows were sorted.
    virtual bool OnSort(int /*column*/, UINT* /*sortFlags*/, int /*columnCount*/) { return false; }
};

template <class Base>
class LvAdatperImpl : public Base {
public:
    ~LvAdatperImpl() override { m_observers.clear(); }

    void registerDataSetObserver(ILvDataSetObserver* observer) override
    {
        if (observer != nullptr && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            m_observers.push_back(observer);
    }
    void unregisterDataSetObserver(ILvDataSetObserver* observer) override { std::erase(m_observers, observer); }

    // Tell the observers, in the order they registered.
    void notifyDataSetChanged()
    {
        for (ILvDataSetObserver* o : Observers())
            o->onChanged();
    }
    void notifyDataSetInvalidated()
    {
        for (ILvDataSetObserver* o : Observers())
            o->onInvalidated();
    }
    void notifyItemDataChanged(int position)
    {
        for (ILvDataSetObserver* o : Observers())
            o->OnItemChanged(position);
    }

    int getItemViewType(int position, DWORD) override { return getItemViewType(position); }
    virtual int getItemViewType(int) { return 0; }
    int getViewTypeCount() override { return 1; }
    CSize getViewDesiredSize(int, SItemPanel* panel, const CRect& container) override
    {
        return panel != nullptr ? panel->GetDesiredSize(container.Width(), container.Height()) : CSize();
    }
    bool isEmpty() override { return this->getCount() < 1; }
    ULONG_PTR getItemData(int) override { return 0; }
    std::wstring getItemDesc(int) override { return {}; }
    void InitByTemplate(pugi::xml_node) override {}

protected:
    const std::vector<ILvDataSetObserver*>& GetObservers() const { return m_observers; }

private:
    // A copy: an observer may unregister while being told.
    std::vector<ILvDataSetObserver*> Observers() const { return m_observers; }
    std::vector<ILvDataSetObserver*> m_observers;
};

using SAdapterBase = TObjRefImpl<LvAdatperImpl<ILvAdapter>>;
using SMcAdapterBase = TObjRefImpl<LvAdatperImpl<IMcAdapter>>;

} // namespace SOUI
