// The whole read path as the engine drives it, from a file: analysis
// (ReadImageInfo), then ReadImage and PrepareAfterRead. The first byte picks
// the input format, and so the file's extension; the rest is the file.

#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "imaging/img_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::StartLibrary();
    const std::string path = fuzz::WriteInput(data[0], data + 1, size - 1);
    if (path.empty())
        return 0;
    IImgConvert* convert = CrceateImgConvert();
    ImgConvertInfo info{};
    convert->ReadImageInfo(&info, path.c_str(), 0, 0);
    if (convert->ReadImage(path.c_str()))
        convert->PrepareAfterRead();
    ReleaseImgConvert(convert);
    std::remove(path.c_str());
    return 0;
}
