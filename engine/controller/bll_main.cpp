#include "controller/bll_main.h"

#include "imaging/output_gate.h"
#include "job/convert_task.h"
#include "output/check_output_dir.h"
#include "output/output_paths.h"
#include "output/reserved_output.h"
#include "path/app_paths.h"
#include "path/file_system.h"
#include "shell/shell_messages.h"
#include "text/format.h"
#include "ui/engine_ui.h"
#include "ui/file_manager.h"
#include "ui/tr_text.h"
#include "win/message_loop.h"
#include "win/timer.h"
#include "win/window.h"

namespace {

// Tooltip window styles: popup, clip siblings, disabled input; extended: no
// activation, tool window, topmost.
inline constexpr DWORD IMAGE_TOOLTIP_STYLE = 0x82000003;
inline constexpr DWORD IMAGE_TOOLTIP_EXSTYLE = 0x08000088;

// A question or tip of the controller over `owner`; only OK (1) is yes.
int AskTip(HWND owner, const std::vector<std::wstring>& lines, bool withCancel)
{
    TipRequest tip;
    tip.owner = owner;
    tip.title = TrText(L"提示");
    for (const auto& line : lines)
        tip.lines.push_back(TrText(line));
    tip.ok = TrText(L"确定");
    if (withCancel)
        tip.cancel = TrText(L"取消");
    return EngineUi().ShowTip(tip);
}

} // namespace

int CBLLMain::ShowStoppedBatchEnd(std::int32_t converted, std::int32_t stopped)
{
    TipRequest tip;
    tip.owner = EngineUi().GetTopWindow();
    tip.title = TrText(L"提示");
    tip.lines.push_back(FormatWString(TrText(L"已转换%d个文件，已停止%d个文件。").c_str(), converted, stopped));
    tip.ok = TrText(L"前往导出文件夹");
    tip.cancel = TrText(L"关闭");
    return EngineUi().ShowTip(tip);
}

CBLLMain* CBLLMain::s_current = nullptr;

CBLLMain* CBLLMain::GetInstance()
{
    if (s_current == nullptr)
        new CBLLMain(); // lives until the process ends
    return s_current;
}

CBLLMain::CBLLMain()
{
    const std::wstring moduleDir = GetModuleImageDir();
    if (!moduleDir.empty() && !PathExists(moduleDir))
        EnsureFolderPath(moduleDir);
    m_module.Init();
    // Files found by a folder walk wait while conversions run, as an add
    // would be refused then, and while an import runs; the batch's end and
    // the import's end let them in.
    m_module.Walks().SetGate([this] { return !IsConverting() && !m_module.IsImporting(); });

    const std::wstring configPath = CBLLImgModule::GetConfigPath();
    if (!configPath.empty()) {
        m_config.SetFile(configPath.c_str());
        m_config.Load();
    }
    m_param = m_config.GetParam();
    m_module.SetParam(&m_param);

    m_imageTooltip =
        AppShell().CreateTooltip({L"LAYOUT:XML_TOLLTIP_IMAGE", 150, 5000, IMAGE_TOOLTIP_STYLE, IMAGE_TOOLTIP_EXSTYLE});
    s_current = this;
}

CBLLMain::~CBLLMain()
{
    WaitForSave();
    if (s_current == this)
        s_current = nullptr;
    m_module.SetParam(nullptr);
}

HWND CBLLMain::GetMainHwnd() const { return m_mainWnd != nullptr ? m_mainWnd->GetHwnd() : nullptr; }

IImgPart* CBLLMain::CurrentPart() const { return m_partMgr ? m_partMgr->GetCurrentPart() : nullptr; }

std::int32_t CBLLMain::Run()
{
    m_mainWnd = AppShell().CreateMainWnd(L"LAYOUT:XML_MAINWND");
    if (m_mainWnd == nullptr)
        return -1;
    m_partMgr = AppShell().CreatePartMgr(*m_mainWnd, &m_param);
    if (!m_partMgr)
        return -1;
    m_partMgr->SwitchPart(0);
    if (IImgPart* part = CurrentPart()) {
        m_module.SetNotifyWnd(part->GetHostWnd());
        part->UpdateUI();
    }
    return AppShell().RunMessageLoop(*m_mainWnd);
}

void CBLLMain::SwitchPage() { ShowPage(m_module.GetCount() > 0 ? 1 : 0); }

std::int32_t CBLLMain::ShowPage(unsigned index)
{
    if (CheckBusy())
        return 0;
    ResetFigures();
    if (m_partMgr)
        m_partMgr->SwitchPart(index);
    if (IImgPart* part = CurrentPart()) {
        part->SetAdapter(m_module.GetAdapter());
        m_module.SetNotifyWnd(part->GetHostWnd());
    }
    SaveParamsInBackground();
    if (IImgPart* part = CurrentPart()) {
        part->UpdateUI();
        // The page shows the fresh figures now, not the last batch's until
        // its next refresh.
        part->UpdateProgress();
    }
    return 1;
}

std::int32_t CBLLMain::RefreshPage()
{
    if (IImgPart* part = CurrentPart())
        part->UpdateUI();
    return 1;
}

std::int32_t CBLLMain::NotifyListChanged()
{
    m_module.GetAdapter()->NotifyDataSetChanged();
    return 1;
}

std::int32_t CBLLMain::SaveParams()
{
    WaitForSave();
    m_config.SetParam(m_param);
    m_config.Save();
    return 1;
}

void CBLLMain::SaveParamsInBackground()
{
    // Each key of the file is written and synced on its own: tens of
    // milliseconds on a busy disk, which the page switch that ends an
    // import must not wait for. The file gets a copy of the parameters; the
    // next save on this thread waits for this one.
    WaitForSave();
    m_config.SetParam(m_param);
    m_saving = std::async(std::launch::async, [this] { m_config.Save(); });
}

void CBLLMain::WaitForSave()
{
    if (m_saving.valid())
        m_saving.get();
}

std::int32_t CBLLMain::GetTotalProgress() const { return m_module.GetTotalProgress(); }

std::wstring CBLLMain::GetCountText() const { return FormatWString(L"%d/%d", GetDone(), GetTotal()); }

void CBLLMain::ResetFigures()
{
    if (IsConverting())
        return;
    m_module.ResetProgress();
    m_statistics = {};
}

bool CBLLMain::IsConverting() const { return (m_state & (BLL_FLAG_ITEMS_QUEUED | BLL_FLAG_BATCH_RUNNING)) != 0; }

bool CBLLMain::CheckBusy()
{
    if (!IsConverting())
        return false;
    AskTip(GetMainHwnd(), {L"正在执行转换操作中！", L"请在转换完成后再执行此操作。"}, false);
    return true;
}

std::int32_t CBLLMain::ClearFiles()
{
    if (CheckBusy())
        return 0;
    if (m_module.GetCount() == 0)
        return 1;
    if (AskTip(GetMainHwnd(), {L"是否从列表中移除所有文件？"}, true) == TIP_END_OK) {
        m_module.ClearAll();
        SwitchPage();
    }
    return 1;
}

std::uint8_t CBLLMain::RemoveItem(const CIImage& record)
{
    if (CheckBusy())
        return 0;
    if (AskTip(GetMainHwnd(), {L"是否从列表中移除该文件？"}, true) != TIP_END_OK)
        return 0;
    m_module.Remove(record);
    SwitchPage();
    return 1;
}

std::int32_t CBLLMain::ChooseOutDir()
{
    const std::int32_t chosen = m_module.ChooseOutDir();
    RefreshPage();
    return chosen;
}

void CBLLMain::OpenOutputDir(HWND owner)
{
    // Beside the sources nothing goes into the output folder: show where the
    // batch's files went instead of an unused (and newly made) folder.
    if (m_param.m_outputMode != OUTPUT_MODE_FOLDER) {
        if (!m_lastOutputFolder.empty())
            OpenFolderInShell(owner, m_lastOutputFolder);
        return;
    }
    CheckOutputDir(m_param.m_outputDir, false, m_param.m_subfolder);
    RefreshPage();
    EnsureFolderPath(m_param.GetOutDir(false));
    OpenFolderInShell(owner, m_param.GetOutDir(false));
}

void CBLLMain::ClearTempFiles()
{
    const std::wstring moduleDir = GetModuleImageDir();
    if (!moduleDir.empty())
        ClearMagickTempFiles(moduleDir);
}

void CBLLMain::AttachImageTooltip(HWND window)
{
    if (m_mainWnd != nullptr && m_imageTooltip != nullptr)
        m_mainWnd->SetToolTip(window, m_imageTooltip);
}

std::int32_t CBLLMain::RequestClose()
{
    // Rows still waiting for their slice of a start-all have no task to stop.
    StopQueueing();
    if (!m_module.IsBusy(BUSY_EITHER)) {
        m_module.TaskMgr().StopAll();
        m_module.GetAdapter()->items.Clear();
        SaveParams();
        if (HWND main = GetMainHwnd())
            DestroyWindow(main);
        return 1;
    }
    if (Has(BLL_FLAG_CLOSE_PENDING))
        return 0; // on its way
    // From the confirmed exit on, no running conversion completes its output.
    CloseOutputGate();
    const HWND main = GetMainHwnd();
    Add(BLL_FLAG_CLOSE_PENDING);
    PostMessageW(main, WM_SHOW_MODAL_MASK, 0, 0);
    m_module.StopAll();
    // A picture coded in one piece cannot be stopped inside its decoder:
    // the program does not wait for it long.
    if (main != nullptr)
        SetTimer(main, TIMER_END_NOW, static_cast<UINT>(m_endDelay.count()), &CBLLMain::CALLBACK_EndTimer);
    return 0;
}

void CBLLMain::EndNow()
{
    const HWND main = GetMainHwnd();
    if (main != nullptr)
        KillTimer(main, TIMER_END_NOW);
    // The output gate closed with the confirmed exit (RequestClose).
    CReservedOutput::RemoveAllEmpty();
    m_module.GetAdapter()->items.Clear();
    SaveParams();
    ClearTempFiles();
    m_endsNow = true;
    Remove(BLL_FLAG_CLOSE_PENDING);
    if (main == nullptr)
        return;
    SendMessageW(main, WM_HIDE_MODAL_MASK, 0, 0);
    DestroyWindow(main);
}

void CBLLMain::CALLBACK_EndTimer(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hwnd, id);
    CBLLMain* self = s_current;
    if (self != nullptr && self->Has(BLL_FLAG_CLOSE_PENDING))
        self->EndNow();
}
