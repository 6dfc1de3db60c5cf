// Our HEVC decoder as libheif drives it: the NAL units (each after its
// 4-byte length) pushed in two parts, then decoded, within a budget of a
// few megapixels for the coded picture.

#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include "fuzz_support.h"
#include "hevc_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    imaging::RegisterHevcDecoder(); // libheif started, as it is when it calls the decoder
    const heif_decoder_plugin& plugin = imaging::HevcDecoderPlugin();
    const imaging::HevcCodedBudget budget(4 << 20);
    const imaging::HevcDecodeThreads threads(size % 3 == 0 ? 2 : 0, false);
    void* decoder = nullptr;
    if (plugin.new_decoder(&decoder).code != heif_error_Ok)
        return 0;
    plugin.set_strict_decoding(decoder, size % 2);
    const size_t half = size / 2;
    plugin.push_data(decoder, data, half);
    plugin.push_data(decoder, data + half, size - half);
    heif_image* image = nullptr;
    if (plugin.decode_image(decoder, &image).code == heif_error_Ok && image)
        heif_image_release(image);
    plugin.free_decoder(decoder);
    return 0;
}
