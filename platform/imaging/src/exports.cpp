// The library's four exports.

#include <new>

#include "img_convert.h"
#include "magick_env.h"

bool OnInitMagick(const char*, const char* moduleImageDir, const char* errorLogPath)
{
    // Null paths reach InitMagickEnv as empty strings; the first argument is not used.
    return imaging::InitMagickEnv(moduleImageDir ? moduleImageDir : "", errorLogPath ? errorLogPath : "");
}

IImgConvert* CrceateImgConvert() { return new (std::nothrow) imaging::CImgConvert(); }

// Deletes as the concrete type, so only objects made by CrceateImgConvert belong here.
void ReleaseImgConvert(IImgConvert* object) { delete static_cast<imaging::CImgConvert*>(object); }

void OnOverMagick() { imaging::ReleaseMagickCaches(); }
