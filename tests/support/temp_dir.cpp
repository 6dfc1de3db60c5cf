/*
 * Gives each test a private folder made with mkdtemp and deletes it in the destructor. Before
 * deleting, the destructor makes every real subfolder owner-writable so that remove_all can empty
 * it. File, W, Put and Get all resolve relative names against m_path, and WidePath turns the UTF-8
 * text into the wide form.
 */
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "win/codepage.h"

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so pattern itself becomes the new folder's
    // name.
    std::string pattern = (fs::temp_directory_path() / "bvtest-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("no temporary folder could be made under " + fs::temp_directory_path().string());
    m_path = pattern;
}

TempDir::~TempDir()
{
    // Every step takes an error_code, so the destructor never throws even when entries vanish or
    // stay unreadable.
    std::error_code ignored;
    // Folders a test made read-only must be writable again to be emptied.
    for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Symlinks are skipped because is_directory follows them, and a link to an outside folder
        // would otherwise have that folder's permissions changed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::string TempDir::File(const std::string& relative) const
{
    // The empty case avoids m_path / "", which would add a trailing separator.
    return relative.empty() ? m_path.string() : (m_path / relative).string();
}

std::wstring TempDir::W(const std::string& relative) const { return WidePath(File(relative)); }

void TempDir::Put(const std::string& relative, const std::string& bytes) const
{
    std::error_code ignored;
    fs::create_directories((m_path / relative).parent_path(), ignored);
    WriteFile(m_path / relative, bytes);
}

std::string TempDir::Get(const std::string& relative) const { return ReadFile(m_path / relative); }

void WriteFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing first flushes the stream, so a failed final write also shows in good().
    out.close();
    EXPECT_TRUE(out.good()) << "could not write " << file;
}

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring WidePath(const fs::path& path)
{
    const std::string text = path.string();
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // The first call passes a null buffer and only asks how many wide characters are needed. The
    // second call fills a string of exactly that size.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 0), L'\0');
    if (needed > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), needed);
    return wide;
}
