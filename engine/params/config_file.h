#pragma once
// The conversion parameters kept across runs in "config_img.ini", section
// "IMGPARAM" (UTF-16LE). Values are stored as read; they are range-checked
// where they are used (CImgParam::Effective*).

#include <string>

#include "ini/file_ini.h"
#include "params/img_param.h"

class CIConfigFile : public CFileIni {
public:
    CIConfigFile() = default;
    // Sets the path, creating the file empty when it is missing.
    explicit CIConfigFile(const std::wstring& path);
    ~CIConfigFile() override = default;

    // Reads every stored key over the current record; a format name that is
    // no output format becomes "JPG" (id 32).
    void Load();
    // Writes the eight keys; false, writing nothing, without a file path.
    bool Save();

    CImgParam GetParam() const { return m_param; }
    void SetParam(const CImgParam& param) { m_param = param; }

private:
    CImgParam m_param;
};
