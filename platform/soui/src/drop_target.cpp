/*
 * Keeps a per-HWND registry of drop targets and routes native drag events to them through
 * CallTarget. SDataObject maps a format name to a byte string, and GetDropFiles reads the URI-list
 * format from it as local file paths. Each Deliver function returns the effect the target
 * reported, or DROPEFFECT_NONE.
 */
#include "soui/drop_target.h"

#include "soui/backend.h"
#include "soui/desktop_services.h"

namespace SOUI {

namespace {

// Drop targets of windows; the toolkit's windows live on the UI thread.
std::map<HWND, SAutoRefPtr<IDropTarget>>& Targets()
{
    static std::map<HWND, SAutoRefPtr<IDropTarget>> targets;
    return targets;
}

} // namespace

bool SDataObject::GetData(const std::string& format, std::string& bytes) const
{
    auto it = m_data.find(format);
    if (it == m_data.end())
        return false;
    // The bytes are returned by copy into the caller's string.
    bytes = it->second;
    return true;
}

bool GetDropFiles(const IDataObject* data, std::vector<std::wstring>& files)
{
    std::string uriList;
    if (data == nullptr || !data->GetData(kUriListFormat, uriList))
        return false;
    files = ParseUriList(uriList);
    // The result is false as well when the list parses to no local paths.
    return !files.empty();
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target)
{
    if (!IsWindow(hwnd) || target == nullptr)
        return E_INVALIDARG;
    // A second registration for the same window replaces the first.
    Targets()[hwnd] = target;
    return S_OK;
}

// Revoking a window that has no target gives E_INVALIDARG.
HRESULT RevokeDragDrop(HWND hwnd) { return Targets().erase(hwnd) > 0 ? S_OK : E_INVALIDARG; }

IDropTarget* GetDragDropTarget(HWND hwnd)
{
    auto it = Targets().find(hwnd);
    return it == Targets().end() ? nullptr : it->second.get();
}

namespace {

// Keeps the target alive through the call, which may revoke it. A disabled
// window (under a modal dialog) takes no drag; a leave always goes through.
template <class Call>
DROPEFFECT CallTarget(HWND hwnd, Call call, bool evenDisabled = false)
{
    // The reference is taken before the enabled check, so the target outlives anything the call
    // does to the registry.
    SAutoRefPtr<IDropTarget> target = GetDragDropTarget(hwnd);
    if (!evenDisabled && !Backend().IsWindowEnabled(hwnd))
        return DROPEFFECT_NONE;
    DROPEFFECT effect = DROPEFFECT_NONE;
    // A failed call reports no effect, whatever the target wrote into the effect.
    if (target && FAILED(call(target.get(), &effect)))
        effect = DROPEFFECT_NONE;
    return effect;
}

} // namespace

DROPEFFECT DeliverDragEnter(HWND hwnd, IDataObject* data, CPoint screenPt, DWORD keyState)
{
    return CallTarget(hwnd, [&](IDropTarget* t, DROPEFFECT* e) { return t->DragEnter(data, keyState, screenPt, e); });
}

DROPEFFECT DeliverDragOver(HWND hwnd, CPoint screenPt, DWORD keyState)
{
    return CallTarget(hwnd, [&](IDropTarget* t, DROPEFFECT* e) { return t->DragOver(keyState, screenPt, e); });
}

void DeliverDragLeave(HWND hwnd)
{
    // The true argument lets a leave reach the target even when the window is disabled.
    CallTarget(
        hwnd, [](IDropTarget* t, DROPEFFECT*) { return t->DragLeave(); }, true);
}

DROPEFFECT DeliverDragDrop(HWND hwnd, IDataObject* data, CPoint screenPt, DWORD keyState)
{
    return CallTarget(hwnd, [&](IDropTarget* t, DROPEFFECT* e) { return t->Drop(data, keyState, screenPt, e); });
}

} // namespace SOUI
