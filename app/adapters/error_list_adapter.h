#pragma once
// CAdtrErrorAdapter: the error list as the error-file dialog's list view
// shows it. The rows (a header row per code, then the files of that code)
// are the engine's CAdtrError; this side binds them to row windows built
// from the list's template. A header row is taller, shows a red dot, and its
// text can be neither focused nor hovered; a file row is a read-only edit the
// user can select and copy from, darker under the mouse.
//
// The view reads a snapshot of the rows taken by Reload, so the engine may
// add rows while no dialog shows them. The object is reference counted by
// the kit; CreateErrorListAdapter hands it out as a shared pointer that
// holds one of those references.

#include <vector>

#include "shell/error_list.h"
#include "uikit/mc_adapter_base_ex.h"

class CAdtrErrorAdapter : public CAdtrError, public SOUI::SMcAdapterBaseEx {
public:
    // View types: file rows and header rows recycle their windows apart.
    static constexpr int kFileRowType = 0;
    static constexpr int kHeaderRowType = 1;

    // Takes the rows as the list holds them now and tells the views.
    void Reload();
    // Empties the list and the views.
    void ClearRows();
    // The row shown at `position`, null past the end.
    const ErrorRow* GetRow(int position) const;

    int getCount() override { return static_cast<int>(m_rows.size()); }
    void getView(int position, SOUI::SItemPanel* panel, pugi::xml_node templ) override;
    int getViewTypeCount() override { return 2; }
    int getItemViewType(int position) override;
    std::wstring GetColumnName(int column) const override;
    // The rows keep the order of their codes: they cannot be dragged.
    bool OnSwapItem(int, const SelList&) override { return false; }

private:
    bool OnTextStateChanged(SOUI::EventArgs* evt);

    std::vector<ErrorRow> m_rows;
};
