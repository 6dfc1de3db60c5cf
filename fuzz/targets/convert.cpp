// A whole conversion as the engine makes it, into a written file: read,
// PrepareAfterRead, output format, a resize now and then, write. The first
// byte picks the input format (and so the file's extension), the second the
// output format and the roads: a HEIC into JPG goes by the direct HEVC road
// or by libheif's, decoded by libavcodec or by libde265.

#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "imaging/img_convert.h"
#include "roads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    fuzz::StartLibrary();
    static const char* const kOutputs[] = {"JPG", "PNG", "WEBP", "TIFF", "BMP", "GIF"};
    const uint8_t choice = data[1];
    const char* output = kOutputs[choice % 6];
    const std::string path = fuzz::WriteInput(data[0], data + 2, size - 2);
    const std::string target = fuzz::Scratch() + "/output";
    if (path.empty())
        return 0;
    std::remove(target.c_str());
    imaging::RoadPolicy policy;
    policy.direct = choice / 6 % 2 == 0;
    policy.avcodec = choice / 12 % 2 == 0;
    const imaging::RoadPolicyScope roads(policy);
    IImgConvert* convert = CrceateImgConvert();
    bool ok = convert->ReadImage(path.c_str());
    if (ok) {
        convert->PrepareAfterRead();
        ok = convert->SetOutputFormat(output);
    }
    if (ok && choice / 24 % 2) {
        const ImgConvertInfo* info = convert->GetImageInfo();
        ok = convert->ResizeImage(info->width / 2 + 1, info->height / 2 + 1);
    }
    if (ok)
        convert->WriteImage(target.c_str());
    ReleaseImgConvert(convert);
    std::remove(path.c_str());
    std::remove(target.c_str());
    return 0;
}
