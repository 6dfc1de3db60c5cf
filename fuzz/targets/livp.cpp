// LIVP archives: finding and unpacking the still picture in memory.

#include <vector>

#include "fuzz_support.h"
#include "livp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> still;
    (void)imaging::ExtractLivpStill(data, size, still);
    return 0;
}
