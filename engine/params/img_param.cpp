/*
 * Builds the defaults of a user's parameters and turns stored values into usable ones. Each
 * Effective getter returns the stored value only inside its range and a fixed fallback otherwise.
 * The thread count is bounded by the hardware's thread count.
 */
#include "params/img_param.h"

#include <algorithm>
#include <thread>

#include "base/product.h"
#include "output/path_parts.h"
#include "path/app_paths.h"
#include "ui/tr_text.h"

CImgParam::CImgParam()
    : m_dpiLabel(TrText(L"不调整")), m_outputDir(GetDefaultOutputDir()), m_threadCount(DefaultThreadCount())
{
}

std::wstring CImgParam::GetOutDir(bool suppressSubfolder) const
{
    // The subfolder is PRODUCT_DISPLAY_NAME joined under the output folder.
    if (m_subfolder && !suppressSubfolder)
        return JoinFolder(m_outputDir, PRODUCT_DISPLAY_NAME);
    return m_outputDir;
}

void CImgParam::SetOutDir(const std::wstring& folder) { m_outputDir = folder; }

int CImgParam::EffectivePercent() const { return m_resolution >= 1 && m_resolution <= 200 ? m_resolution : 100; }

int CImgParam::EffectiveQuality() const { return m_quality >= 1 && m_quality <= 100 ? m_quality : 100; }

int CImgParam::EffectiveDpi() const { return m_dpi == -1 || m_dpi > 0 ? m_dpi : -1; }

int CImgParam::EffectiveThreadCount() const
{
    if (m_threadCount < 1)
        return 1;
    // With 8 hardware threads, a stored 12 gives the default 4. On a one-thread machine the
    // default is 0, so max makes it 1.
    if (m_threadCount > HardwareThreads())
        return std::max(1, DefaultThreadCount());
    return m_threadCount;
}

int CImgParam::HardwareThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the count is unknown, and that is treated as one thread.
    return n == 0 ? 1 : static_cast<int>(n);
}

int CImgParam::DefaultThreadCount() { return HardwareThreads() / 2; }
