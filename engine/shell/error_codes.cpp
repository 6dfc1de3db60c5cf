/*
 * Maps an imaging-library failure kind onto an error-list code through a small lookup table, with
 * one case decided by the source file's extension.
 */
#include "shell/error_codes.h"

#include "output/path_parts.h"
#include "shell/error_list.h"
#include "text/case.h"

namespace {

struct CodeRow {
    ImgErrorCode library;
    int list;
};

// Any kind absent from this table falls through to ERROR_CODE_CONVERT.
constexpr CodeRow kCodes[] = {
    {ImgErrorCode::Missing, ERROR_CODE_MISSING},
    {ImgErrorCode::Unreadable, ERROR_CODE_PARSE},
    {ImgErrorCode::Unsupported, ERROR_CODE_FORMAT},
    {ImgErrorCode::TooLarge, ERROR_CODE_DIMENSION},
};

bool IsSvg(const std::wstring& path)
{
    // Both plain and compressed (svgz) SVG files count, whatever the case of their extension.
    const std::wstring ext = ChangeCaseW(GetFileExt(path), 1);
    return ext == L"svg" || ext == L"svgz";
}

} // namespace

int ErrorListCodeOf(ImgErrorCode code, const std::wstring& sourcePath)
{
    // The list has a text of its own for an SVG document too large to take.
    if (code == ImgErrorCode::TooLarge && IsSvg(sourcePath))
        return ERROR_CODE_SVG_SIZE;
    // The first row whose library kind matches gives the code.
    for (const CodeRow& row : kCodes)
        if (row.library == code)
            return row.list;
    return ERROR_CODE_CONVERT;
}
