/*
 * Keeps the error list as a map from code to entry texts, so iterating it yields codes in
 * ascending order, plus a map from code to its translated header text. Header rows are not stored.
 * GetRows and GetCount derive one header for each code that has a group, so a group that InsertRow
 * made from only a header still shows and counts.
 */
#include "shell/error_list.h"

#include "ui/tr_text.h"

CAdtrError::CAdtrError()
{
    m_codeTexts[ERROR_CODE_FORMAT] = TrText(L"不兼容该文件格式");
    m_codeTexts[ERROR_CODE_EXISTS] = TrText(L"已存在文件");
    m_codeTexts[ERROR_CODE_PARSE] = TrText(L"解析失败");
    m_codeTexts[ERROR_CODE_DIMENSION] = TrText(L"导入文件宽或高大于7000像素");
    m_codeTexts[ERROR_CODE_SVG_SIZE] = TrText(L"导入的SVG格式不能超过90M");
    m_codeTexts[ERROR_CODE_CONVERT] = TrText(L"文件转换错误");
    m_codeTexts[ERROR_CODE_NOT_REGULAR] = TrText(L"不是普通文件（管道、设备或套接字）");
    m_codeTexts[ERROR_CODE_MISSING] = TrText(L"文件不存在（已被移动或删除）");
}

// operator[] creates the group on the first entry of a code.
void CAdtrError::AddError(int code, const std::wstring& text) { m_entries[code].push_back(text); }

void CAdtrError::InsertRow(const ErrorRow& row)
{
    // A header row only makes sure the group exists; its text is dropped, because header text
    // always comes from m_codeTexts.
    std::vector<std::wstring>& group = m_entries[row.code];
    if (!row.header)
        group.push_back(row.text);
}

// Only the entries go. The code texts, mode, successCount and m_failures keep their values.
void CAdtrError::Clear() { m_entries.clear(); }

int CAdtrError::GetCount() const
{
    int count = 0;
    for (const auto& [code, entries] : m_entries)
        count += static_cast<int>(entries.size()) + 1;
    return count;
}

std::vector<ErrorRow> CAdtrError::GetRows() const
{
    std::vector<ErrorRow> rows;
    for (const auto& [code, entries] : m_entries) {
        rows.push_back({code, true, GetCodeText(code)});
        for (const auto& entry : entries)
            rows.push_back({code, false, entry});
    }
    return rows;
}

std::vector<std::wstring> CAdtrError::GetEntries(int code) const
{
    auto it = m_entries.find(code);
    // Returns a copy, so later additions do not change the caller's vector.
    return it == m_entries.end() ? std::vector<std::wstring>{} : it->second;
}

const std::wstring& CAdtrError::GetCodeText(int code) const
{
    // The static empty string gives a lasting reference for a code without a text.
    static const std::wstring none;
    auto it = m_codeTexts.find(code);
    return it == m_codeTexts.end() ? none : it->second;
}
