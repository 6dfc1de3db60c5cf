// Format sniffing and the family check: what the content is, whether it may
// be read under the extension a file has (the first byte picks the format),
// and the extension lookup on the bytes taken as a file name.

#include <string>

#include "formats.h"
#include "fuzz_support.h"
#include "heif_reader.h"
#include "magick_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::StartLibrary();
    const std::vector<const imaging::FormatInfo*> inputs = imaging::InputFormats();
    const imaging::FormatInfo& expected = *inputs[data[0] % inputs.size()];
    const uint8_t* content = data + 1;
    const size_t length = size - 1;
    const std::string detected =
        imaging::LooksLikeHeif(content, length) ? imaging::kHeifCoder : imaging::DetectCoder(content, length);
    if (!detected.empty()) {
        imaging::SameFamily(detected, expected.coder ? expected.coder : expected.name);
        imaging::InPhotoGroup(detected);
        imaging::FindFormatByCoder(detected);
    }
    imaging::FindFormatByPath(std::string(reinterpret_cast<const char*>(content), length));
    return 0;
}
