/*
 * Loads and saves the conversion parameters in the IMGPARAM section through the CFileIni base.
 * Each call sets m_section first so that the Get and Set calls address that section. The record in
 * m_param is what GetParam and SetParam exchange. Load keeps a field's current value when its key
 * is absent, then resolves the format id from the output-format table.
 */
#include "params/config_file.h"

#include "tables/format_table.h"
#include "text/format.h"

namespace {

const wchar_t* const kSection = L"IMGPARAM";

} // namespace

CIConfigFile::CIConfigFile(const std::wstring& path) { SetFile(path.c_str()); }

void CIConfigFile::Load()
{
    // Must come before the first Get, or the keys would be read from another section.
    m_section = kSection;
    m_param.m_outputMode = GetInt(L"outtype", m_param.m_outputMode);
    m_param.m_outputDir = GetString(L"dir", m_param.m_outputDir);
    m_param.m_formatName = GetString(L"format", m_param.m_formatName);
    m_param.m_dpi = GetInt(L"dpi", m_param.m_dpi);
    m_param.m_resolution = GetInt(L"resolution", m_param.m_resolution);
    m_param.m_quality = GetInt(L"quality", m_param.m_quality);
    m_param.m_inputDir = GetString(L"inputdir", m_param.m_inputDir);
    m_param.m_threadCount = GetInt(L"thread", m_param.m_threadCount);

    // The name must match a table entry exactly. The first match supplies the id, and the name
    // stays as stored.
    for (const CImgFormat& format : GetOutputFormats()) {
        if (format.name == m_param.m_formatName) {
            m_param.m_formatId = format.id;
            return;
        }
    }
    // An unknown format name resets both the id and the name, so the two never disagree.
    m_param.m_formatId = 32;
    m_param.m_formatName = L"JPG";
}

bool CIConfigFile::Save()
{
    // Without a path nothing is written and m_section is left as it was.
    if (m_file.empty())
        return false;
    m_section = kSection;
    SetInt(L"outtype", m_param.m_outputMode);
    SetString(L"dir", m_param.m_outputDir);
    SetString(L"format", m_param.m_formatName);
    // These numbers are written as decimal text (a dpi of -1 is stored as "-1"), while outtype
    // goes through SetInt.
    SetString(L"dpi", FormatWString(L"%d", m_param.m_dpi));
    SetString(L"resolution", FormatWString(L"%d", m_param.m_resolution));
    SetString(L"quality", FormatWString(L"%d", m_param.m_quality));
    SetString(L"inputdir", m_param.m_inputDir);
    SetString(L"thread", FormatWString(L"%d", m_param.m_threadCount));
    return true;
}
