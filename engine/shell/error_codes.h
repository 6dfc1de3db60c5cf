#pragma once
// Which group of the error list a file the imaging library refused belongs
// to: the library says what kind of failure it was, the list says it in the
// user's words.

#include <string>

#include "imaging/img_convert.h"

// The error list's code (ERROR_CODE_*) for a failure of `code` on the file
// at `sourcePath`; a failure of no more exact kind is a conversion error.
int ErrorListCodeOf(ImgErrorCode code, const std::wstring& sourcePath);
