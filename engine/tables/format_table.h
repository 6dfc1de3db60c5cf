#pragma once
// The image formats the converter knows and the resolutions a user may pick.
// Both tables are constant; the output and input lists are filled from the
// format table on first use (UI thread only).

#include <map>
#include <string>
#include <vector>

// Id of the record returned for an extension or id that is not in the table.
inline constexpr int IMG_FORMAT_UNLISTED = 92;

struct CImgFormat {
    int id = IMG_FORMAT_UNLISTED;
    std::wstring ext;  // lower case, no dot: "jpg"
    std::wstring name; // upper case: "JPG"; what the imaging library is given
    int input = 0;     // 1 when files of this format may be imported
    int output = 0;    // 1 when the format may be the conversion target
    // Lower case, no dot: the extension of the files an output format writes
    // (the PNG variants write ".png"); empty for input-only formats.
    std::wstring outputExt;
};

struct CDpiChoice {
    int dpi = -1; // -1 keeps the source's resolution
    std::wstring label;
};

// Rows whose output flag is set, in table order (the format list the user sees).
std::vector<CImgFormat> GetOutputFormats();
// Rows whose input flag is set, in table order.
std::vector<CImgFormat> GetInputFormats();
// Lower-case extension -> itself, for every input format.
std::map<std::wstring, std::wstring> GetInputFormatMap();

// Case-sensitive: callers lower-case the extension first.
CImgFormat FindImgFormat(const std::wstring& ext);
CImgFormat GetImgFormatById(int id);
// By upper-case name ("PNG8"), case-sensitive.
CImgFormat FindImgFormatByName(const std::wstring& name);
// Index in the output list, or -1; -1 as well while the list has not been filled.
int GetOutputFormatIndex(const std::wstring& name);

const std::vector<CDpiChoice>& GetDpiChoices();
int FindDpiChoiceIndex(int dpi);
