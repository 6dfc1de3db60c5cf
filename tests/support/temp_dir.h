#pragma once
// A fresh folder for one test under the system's temporary folder, removed
// with everything in it afterwards (also folders the test made read-only),
// and whole-file reads and writes for the bytes a test puts there.

#include <filesystem>
#include <string>

class TempDir {
public:
    // Throws std::runtime_error when no folder can be made.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& relative) const { return m_path / relative; }
    // A path inside the folder ("" is the folder itself) as UTF-8 text or as wide text.
    std::string File(const std::string& relative = "") const;
    std::wstring W(const std::string& relative = "") const;

    // Writes a file inside the folder, making the folders it needs.
    void Put(const std::string& relative, const std::string& bytes) const;
    std::string Get(const std::string& relative) const;

private:
    std::filesystem::path m_path;
};

// Writes the whole file; a failed write fails the test.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
// The file's bytes; "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// The wide form of a UTF-8 path, as the code under test takes paths.
std::wstring WidePath(const std::filesystem::path& path);
