/*
 * Checks, before a batch, that each folder it will write into can be created, takes a file and has
 * the minimum free space. CheckOutputFolders picks the folders by output mode and passes each one
 * to CheckOutputDir. CheckOutputDir builds the folder, runs a write test and reads the free space.
 * When a check fails, RecommendDrive picks a fixed drive and a tip dialog asks the user to switch
 * to it.
 */
#include "output/check_output_dir.h"

#include <algorithm>
#include <set>

#include "base/product.h"
#include "output/output_paths.h"
#include "output/path_parts.h"
#include "params/img_param.h"
#include "path/file_system.h"
#include "path/file_tests.h"
#include "sys/drive_list.h"
#include "text/convert.h"
#include "ui/engine_ui.h"
#include "ui/tr_text.h"
#include "win/drives.h"

namespace {

struct DriveSpace {
    std::wstring root;
    std::uint64_t freeBytes = 0;
};

bool CanWriteInto(const std::wstring& folder) { return MayWriteInFolder(folder); }

// A drive root as the user sees a folder: without the trailing separator.
std::wstring BareRoot(std::wstring root)
{
    if (root.size() > 1 && root.back() == ENGINE_PATH_SEP)
        root.pop_back();
    return root;
}

// The fixed drive with the most free space that we can write into, or `fallback`.
std::wstring RecommendDrive(const std::wstring& fallback)
{
    std::vector<DriveSpace> drives;
    DriveListByType list;
    for (const std::wstring& root : list.GetDrives(DRIVE_FIXED))
        drives.push_back({BareRoot(root), GetDriveFreeSpace(root)});
    // The sort is stable, so drives with equal free space keep the system's order.
    std::stable_sort(drives.begin(), drives.end(),
                     [](const DriveSpace& a, const DriveSpace& b) { return a.freeBytes > b.freeBytes; });
    for (const DriveSpace& drive : drives) {
        if (PathExists(drive.root)) {
            // A root such as "/" exists but is no place for a user's files.
            if (CanWriteInto(drive.root))
                return drive.root;
            continue;
        }
        // A root that does not exist yet counts when it can be created.
        if (EnsureFolderPath(drive.root)) {
            // Only the empty folder just made is removed, never a tree.
            RemoveEmptyFolder(drive.root);
            return drive.root;
        }
    }
    // When no drive qualifies, the caller gets its own folder back and treats that as having no
    // better choice.
    return fallback;
}

bool WriteTest(const std::wstring& folder)
{
    // The test name is numbered past any existing file, and only the file this call created,
    // matched by its identity, is removed.
    const ReservedName test = ReserveFreeFilePath(JoinFolder(folder, L"test"));
    if (!test.reserved)
        return false;
    RemoveOwnFile(test.path, test.identity);
    return true;
}

} // namespace

bool CheckOutputDir(std::wstring& folder, bool ask, bool subfolder)
{
    std::wstring w = folder;
    if (subfolder)
        w = JoinFolder(w, PRODUCT_DISPLAY_NAME);
    // For example, "/data/out/" becomes "/data/out", while a lone "/" stays as it is.
    if (w.size() > 1 && w.back() == ENGINE_PATH_SEP)
        w.pop_back();

    const bool created = EnsureFolderPath(w);
    const bool writable = created && WriteTest(w);
    const std::uint64_t freeBytes = GetDriveFreeSpace(w);
    if (writable && freeBytes >= OUTPUT_MIN_FREE_BYTES)
        return true;

    const std::wstring rec = RecommendDrive(w);
    // With no other drive to offer, the batch goes on even if the folder failed the checks.
    if (rec == w)
        return true;

    std::wstring text = TrText(L"，推荐导出至") + rec;
    if (subfolder)
        text = JoinFolder(text, PRODUCT_DISPLAY_NAME);

    TipRequest tip;
    tip.owner = EngineUi().GetTopWindow();
    tip.cancel = TrText(L"取消");
    if (!writable) {
        tip.title = TrText(L"提示");
        tip.ok = TrText(L"确认");
        tip.lines = {TrText(L"当前路径无法创建") + text};
    } else {
        // Low space alone asks only when ask is set; an unwritable folder shows the tip either
        // way.
        if (!ask)
            return false;
        tip.title = TrText(L"磁盘空间不足");
        tip.ok = TrText(L"更换到推荐目录");
        tip.lines = {TrText(L"输出目录剩余空间不足，继续处理可能导致部分任务失败"), text};
    }
    if (EngineUi().ShowTip(tip) != TIP_END_OK)
        return false;
    folder = rec;
    return true;
}

bool CheckOutputFolders(CImgParam& param, const std::vector<std::wstring>& sources, bool ask)
{
    if (param.m_outputMode == OUTPUT_MODE_FOLDER)
        return CheckOutputDir(param.m_outputDir, ask, param.m_subfolder);
    std::set<std::wstring> checked;
    for (const std::wstring& source : sources) {
        const std::size_t sep = source.rfind(ENGINE_PATH_SEP);
        std::wstring folder = sep == std::wstring::npos ? source : source.substr(0, sep + 1);
        // Sources that share a folder check it once.
        if (!checked.insert(folder).second)
            continue;
        const std::wstring before = folder;
        if (!CheckOutputDir(folder, ask, param.m_subfolder))
            return false;
        // The first accepted recommendation moves the whole batch to folder mode, so the remaining
        // source folders go unchecked.
        if (folder != before) {
            param.m_outputDir = folder;
            param.m_outputMode = OUTPUT_MODE_FOLDER;
            return true;
        }
    }
    return true;
}
