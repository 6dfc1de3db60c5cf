#pragma once
// CIAdapterList: the file list of the conversion page as the list view sees
// it. Over the engine's model (the records keyed by source path and the
// cancelling flag) it binds one row per record: name, size, pixel size,
// progress and state, and the row's three buttons, which it turns into calls
// of the controller. Rows are bound afresh on every refresh of the page, so
// binding sets every control each time.
//
// One object lives for the whole run. It is reference-counted by the kit:
// the list view holds a reference while bound, and the controller's
// shared pointer holds one (see CreateFileListAdapter).

#include <map>
#include <memory>
#include <string>

#include "shell/file_list.h"
#include "uikit/mc_adapter_base_ex.h"

// How one row looks in a state; an empty field leaves the control as it is.
struct FileRowLook {
    bool setResult = false;
    std::wstring resultText; // source text; "%d%" filled with the progress
    bool setProgress = false;
    bool progressFromRecord = false;
    int progress = 0;
    std::wstring tipSkin;
    std::wstring actionSkin;
    std::wstring actionTip;
};

// The look of state `state` (IMG_STATE_*); other values change nothing. A
// waiting row that was `stopped` reads as stopped.
FileRowLook FileRowLookOf(int state, bool stopped = false);
// The state a row shows: converting rows show as cancelling while the whole
// list is being stopped.
int ShownRowState(int state, bool cancelling);

class CIAdapterList : public CIAdapterData, public SOUI::SMcAdapterBaseEx {
public:
    CIAdapterList() = default;
    ~CIAdapterList() override;

    // IMcAdapterEx
    int getCount() override;
    void getView(int position, SOUI::SItemPanel* panel, pugi::xml_node templ) override;
    std::wstring GetColumnName(int column) const override;
    // Ctrl+click, shift+click and a marquee add no row: the selection is the
    // one row clicked.
    void ToggleSel(int) override {}
    void SelectRange(int) override {}
    void ExtendSel(int) override {}
    // Rows are never dragged ("canSwapItem" is off): nothing moves.
    bool OnSwapItem(int, const SelList&) override { return true; }

    // CIAdapterData
    void NotifyDataSetChanged() override { notifyDataSetChanged(); }

    // The record of the row whose button sent `evt`, or null.
    std::shared_ptr<CIImage> GetItemBySender(SOUI::EventArgs* evt) const;

private:
    bool OnBtnProcess(SOUI::EventArgs* evt);
    bool OnBtnCatalog(SOUI::EventArgs* evt);
    bool OnBtnDelete(SOUI::EventArgs* evt);
    bool OnBtnMouseLeave(SOUI::EventArgs* evt);
    // Sets the controls of a built row from its record.
    void BindRow(int position, SOUI::SItemPanel* panel, const CIImage& record);
    void BindButton(SOUI::SWindow* button, int position, const std::wstring& key,
                    bool (CIAdapterList::*handler)(SOUI::EventArgs*));

    // The source path each row button last showed: a click acts on that
    // record even when rows moved since the row was bound.
    std::map<SOUI::SWND, std::wstring> m_buttonKeys;
};

// The adapter of a file list the controller made, or null.
CIAdapterList* AsFileListAdapter(CIAdapterData* list);
