/*
 * Sends show-in-folder requests to the handler set by tests, or to the engine's ShowFileInFolder
 * when none is set.
 */
#include "adapters/show_in_folder.h"

namespace {

ShowInFolderHandler& Handler()
{
    static ShowInFolderHandler handler;
    return handler;
}

} // namespace

void ShowInFolder(HWND owner, const std::wstring& path)
{
    if (Handler())
        Handler()(owner, path);
    else
        ShowFileInFolder(owner, path);
}

void SetShowInFolderHandler(ShowInFolderHandler handler) { Handler() = std::move(handler); }
