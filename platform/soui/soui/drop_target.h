#pragma once
// Drag and drop onto host windows. A drag carries data in formats named by
// MIME type (a file manager offers "text/uri-list"). The desktop backend
// hands a drag over one of its windows to the drop target registered for
// that window (RegisterDragDrop): enter, over, leave and drop, each with the
// point in screen coordinates; each answers the effect it would take.
// A host window's target is its SDropTargetDispatcher, which passes the drag
// on to the targets its controls registered with their container
// (ISwndContainer::RegisterDragDrop).

#include <map>
#include <string>
#include <vector>

#include "soui/ref.h"
#include "soui/types.h"

namespace SOUI {

using DROPEFFECT = DWORD;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;

inline constexpr const char* kUriListFormat = "text/uri-list";

// What a drag carries.
class IDataObject : public IObjRef {
public:
    // The bytes offered in `format`; false when the drag does not offer it.
    virtual bool GetData(const std::string& format, std::string& bytes) const = 0;
};

// A drag's data held in memory: what the backends and tests hand over.
class SDataObject : public TObjRefImpl<IDataObject> {
public:
    void SetData(const std::string& format, const std::string& bytes) { m_data[format] = bytes; }
    bool GetData(const std::string& format, std::string& bytes) const override;

private:
    std::map<std::string, std::string> m_data;
};

// The local files a drag carries (its "text/uri-list"; addresses that are
// not local files are left out); false when it carries no file at all.
bool GetDropFiles(const IDataObject* data, std::vector<std::wstring>& files);

class IDropTarget : public IObjRef {
public:
    // The drag entered; `effect` out: the one the target would take.
    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, CPoint pt, DROPEFFECT* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, CPoint pt, DROPEFFECT* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, CPoint pt, DROPEFFECT* effect) = 0;
};

// The window's drop target (holding a reference until revoked or the window
// is destroyed). E_INVALIDARG for a window that is gone or a null target;
// a window has one target, a second registration replaces it.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);
IDropTarget* GetDragDropTarget(HWND hwnd);

// What a backend calls as a drag crosses one of its windows; the answer is
// the effect the window's target chose, DROPEFFECT_NONE without a target.
DROPEFFECT DeliverDragEnter(HWND hwnd, IDataObject* data, CPoint screenPt, DWORD keyState = 0);
DROPEFFECT DeliverDragOver(HWND hwnd, CPoint screenPt, DWORD keyState = 0);
void DeliverDragLeave(HWND hwnd);
DROPEFFECT DeliverDragDrop(HWND hwnd, IDataObject* data, CPoint screenPt, DWORD keyState = 0);

} // namespace SOUI
