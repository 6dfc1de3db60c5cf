// The codec module's one export; everything else in it is hidden.

#include <type_traits>

#include "codec_table.h"

extern "C" __attribute__((visibility("default"))) const imaging::CodecTable* TvmImageCodecTable()
{
    return &imaging::LinkedCodecs();
}

static_assert(std::is_same_v<decltype(TvmImageCodecTable), imaging::CodecEntry>);
