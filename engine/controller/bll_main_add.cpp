// The add buttons and the import that follows them.

#include "controller/bll_main.h"
#include "ui/engine_ui.h"
#include "ui/tr_text.h"

std::int32_t CBLLMain::AddFiles()
{
    if (CheckBusy())
        return 0;
    return m_module.AddFiles() ? 1 : 0;
}

namespace {

void ShowEmptyFolderTip(HWND owner)
{
    TipRequest tip;
    tip.owner = owner;
    tip.title = TrText(L"提示");
    tip.lines = {TrText(L"无法导入空文件夹，请检查文件夹内容")};
    tip.ok = TrText(L"确定");
    EngineUi().ShowTip(tip);
}

} // namespace

std::int32_t CBLLMain::AddFolder()
{
    if (CheckBusy())
        return 0;
    std::vector<std::wstring> folders;
    if (!m_module.BrowseFolders(folders))
        return 1; // cancelled: nothing to say
    if (folders.empty()) {
        ShowEmptyFolderTip(GetMainHwnd());
        return 1;
    }
    // The folders are walked off the UI thread; the import and, when they
    // held no file at all, the tip follow once every file found is added.
    m_module.WalkAndAdd(std::move(folders), [this](const AddCounts& counts) {
        m_module.PostImport();
        if (counts.Total() == 0)
            ShowEmptyFolderTip(GetMainHwnd());
    });
    return 1;
}

bool CBLLMain::AddDropFiles(const std::vector<std::wstring>& paths)
{
    if (CheckBusy())
        return false;
    return m_module.AddDropFiles(paths);
}

void CBLLMain::ImportFiles()
{
    m_module.ImportPending();
    SwitchPage();
    NotifyListChanged();
}
