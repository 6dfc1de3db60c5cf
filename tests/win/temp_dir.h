/*
 * Gives each test a fresh folder made by mkdtemp under the system temporary path, removed with
 * everything in it when the object is destroyed, plus static helpers that write and read whole
 * files as raw bytes. When mkdtemp fails, the path stays empty and a test failure is reported; the
 * destructor then removes nothing.
 */
#pragma once
// A fresh temporary folder for one test, removed with everything in it
// afterwards, with helpers to write and read whole files as bytes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bvtest.XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the pattern buffer itself becomes the folder's
        // name.
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
        EXPECT_FALSE(m_path.empty()) << "no temporary folder";
    }
    ~TempDir()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    static void Write(const std::filesystem::path& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        EXPECT_TRUE(out.good()) << file;
    }
    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_path;
};
