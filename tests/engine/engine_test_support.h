#pragma once
// Temporary folders, small files and a scripted dialog host for the engine tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "text/convert.h"
#include "ui/engine_ui.h"

namespace enginetest {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "engine-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code error;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(m_path, error);
    }
    const fs::path& Path() const { return m_path; }
    // The wide form of a path inside the folder ("" is the folder itself).
    std::wstring W(const std::string& relative = "") const
    {
        return Utf8ToUnicode(relative.empty() ? m_path.string() : (m_path / relative).string());
    }

private:
    fs::path m_path;
};

inline std::wstring W(const fs::path& path)
{
    return Utf8ToUnicode(path.string());
}

inline void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets an environment variable for one test and restores it afterwards.
class EnvGuard {
public:
    EnvGuard(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~EnvGuard()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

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
