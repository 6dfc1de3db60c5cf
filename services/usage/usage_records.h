#pragma once
// The usage records the program sends: kind "1" for a converted file and
// kind "3" for a web page that failed to load.

#include <cstdint>
#include <string>

#include "usage/code_data.h"

class CImgParam;
class CImgTaskResult;

inline constexpr wchar_t kUsageKindConvert[] = L"1";
inline constexpr wchar_t kUsageKindLoadWebPageFail[] = L"3";

// The size of the file at the path; 0 when there is no such file.
std::int64_t GetFileSize64(const std::wstring& path);

// {"format": the path's extension in lower case, "size": its size as
// FormatFileSize writes it}.
CqJsonCpp BuildFileUsageParam(const std::wstring& path);
// {"dpi", "format", "quality", "ratio"} of the parameters in force.
CqJsonCpp BuildTransferUsageParam(const CImgParam& param);

// Kind "1": the source ("import_picture_parameter"), the file written
// ("export_picture_parameter") and the parameters of one conversion.
CCodeData BuildConvertUsageRecord(const CImgTaskResult& result, const CImgParam& param);
// Kind "3": the page's address in Base64. The address loses its query,
// fragment and user part first: they can carry the user's id or a token.
CCodeData BuildLoadWebPageFailRecord(const std::wstring& url);
