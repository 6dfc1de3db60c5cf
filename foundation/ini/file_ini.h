#pragma once
// Typed values in one section of one INI file, kept as UTF-16LE text.

#include <cstdint>
#include <string>
#include <vector>

class CFileIni {
public:
    CFileIni() = default;
    virtual ~CFileIni() = default;

    // Stores the path; when nothing exists there yet, creates an empty
    // UTF-16LE file (only the byte-order mark FF FE). A file that cannot be
    // created is not reported here: later writes fail instead.
    void SetFile(const wchar_t* path);

    // The whole value, or the default when the key is missing or empty.
    std::wstring GetString(const std::wstring& key, const std::wstring& defaultValue) const;
    // Numbers take the leading part of the value (blanks skipped, optional
    // sign); a value without one reads as 0, a missing or empty one as the
    // default. Integers out of range are clamped.
    std::int32_t GetInt(const std::wstring& key, std::int32_t defaultValue) const;
    std::int64_t GetInt64(const std::wstring& key, std::int64_t defaultValue) const;
    bool GetBool(const std::wstring& key, bool defaultValue) const;
    double GetDouble(const std::wstring& key, double defaultValue) const;
    float GetFloat(const std::wstring& key, float defaultValue) const;
    // The value split at `delimiter`, each piece trimmed; empty for an empty
    // or missing value.
    std::vector<std::wstring> GetList(const std::wstring& key, const wchar_t* delimiter) const;

    // Each returns whether the value was written.
    bool SetString(const std::wstring& key, const std::wstring& value);
    bool SetString(const std::wstring& key, const wchar_t* value);
    bool SetInt(const std::wstring& key, std::int32_t value);
    bool SetInt64(const std::wstring& key, std::int64_t value);
    bool SetBool(const std::wstring& key, bool value);
    bool SetBool(const std::wstring& key, std::uint8_t value);
    bool SetDouble(const std::wstring& key, double value);
    bool SetFloat(const std::wstring& key, float value);
    bool SetList(const std::wstring& key, const std::vector<std::wstring>& values);

    // Blanks, tabs, CRs and LFs, each kind removed once from each end.
    static std::wstring Trim(const std::wstring& text);
    // Pieces between occurrences of the whole delimiter text, each trimmed;
    // empty pieces stay, also after a delimiter that ends the text. An empty
    // delimiter gives the whole text trimmed.
    static std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& delimiter);

protected:
    std::wstring m_file;
    std::wstring m_section; // set by subclasses before reading or writing
};
