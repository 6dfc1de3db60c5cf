#pragma once
// Wide paths and a scripted dialog host for the engine tests.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "env_override.h"
#include "temp_dir.h"
#include "text/convert.h"
#include "ui/engine_ui.h"

namespace enginetest {

namespace fs = std::filesystem;

// Paths inside a test's folder, wide as the engine takes them.
inline std::wstring W(const fs::path& path) { return WidePath(path); }

// Records every tip and answers with scripted end codes (then `fallback`).
// Texts are "translated" by wrapping them, so tests see what went through
// the translator.
class FakeEngineUi : public IEngineUi {
public:
    FakeEngineUi() { SetEngineUi(this); }
    ~FakeEngineUi() override { SetEngineUi(nullptr); }

    int ShowTip(const TipRequest& tip) override
    {
        std::lock_guard guard(m_lock);
        m_tips.push_back(tip);
        if (m_answers.empty())
            return m_fallback;
        const int code = m_answers.front();
        m_answers.pop_front();
        return code;
    }
    HWND GetTopWindow() override { return m_topWindow; }
    std::wstring Translate(const std::wstring& source) override { return m_translate ? L"[" + source + L"]" : source; }
    bool OpenFolder(HWND, const std::wstring& folder) override
    {
        std::lock_guard guard(m_lock);
        m_opened.push_back(folder);
        return true;
    }

    std::mutex m_lock;
    std::vector<TipRequest> m_tips;
    std::vector<std::wstring> m_opened;
    std::deque<int> m_answers;
    int m_fallback = TIP_END_CANCEL;
    HWND m_topWindow = nullptr;
    bool m_translate = false;
};

} // namespace enginetest
