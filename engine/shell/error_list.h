#pragma once
// The error list: rejected and failed files under their codes, shown by the
// error-file dialog. Rows are grouped by code in ascending order; the first
// row of a code is preceded by a header row with the code's text. The
// application's list adapter derives from it. UI thread only.

#include <map>
#include <string>
#include <vector>

inline constexpr int ERROR_CODE_FORMAT = 0;      // "不兼容该文件格式"
inline constexpr int ERROR_CODE_EXISTS = 1;      // "已存在文件"
inline constexpr int ERROR_CODE_PARSE = 2;       // "解析失败"
inline constexpr int ERROR_CODE_DIMENSION = 3;   // "导入文件宽或高大于7000像素"
inline constexpr int ERROR_CODE_SVG_SIZE = 4;    // "导入的SVG格式不能超过90M"
inline constexpr int ERROR_CODE_CONVERT = 5;     // "文件转换错误"
inline constexpr int ERROR_CODE_NOT_REGULAR = 6; // "不是普通文件（管道、设备或套接字）"
inline constexpr int ERROR_CODE_MISSING = 7;     // "文件不存在（已被移动或删除）"

inline constexpr int ERROR_MODE_IMPORT = 0;
inline constexpr int ERROR_MODE_CONVERT = 1;

struct ErrorRow {
    int code = 0;
    bool header = false;
    std::wstring text; // the code's text for a header, else the entry
};

class CAdtrError {
public:
    // Maps the codes to their texts through the translator.
    CAdtrError();
    virtual ~CAdtrError() = default;

    // Appends a row under its code; an unknown code gets an empty header text.
    void AddError(int code, const std::wstring& text);
    // Puts a prepared row at the end of its code's group: a file row as
    // AddError does; a header row starts the group (shown even before its
    // first file), and a group has one header whatever is inserted.
    void InsertRow(const ErrorRow& row);
    // Empties the list and the per-code counts.
    void Clear();

    // Rows including the header rows. (The list adapter's getCount counts
    // the rows its view shows, which may lag behind this list.)
    int GetCount() const;
    std::vector<ErrorRow> GetRows() const;
    // The entries (no headers) of one code, in the order added.
    std::vector<std::wstring> GetEntries(int code) const;
    const std::wstring& GetCodeText(int code) const;

    int GetMode() const { return mode; }
    int GetSuccessCount() const { return successCount; }

    // Chosen by whoever shows the list: ERROR_MODE_IMPORT or
    // ERROR_MODE_CONVERT, and for a batch the files it converted.
    int mode = ERROR_MODE_IMPORT;
    int successCount = 0;
    // The files the batch failed to convert, whatever their codes.
    int m_failures = 0;

private:
    std::map<int, std::wstring> m_codeTexts;
    std::map<int, std::vector<std::wstring>> m_entries;
};
