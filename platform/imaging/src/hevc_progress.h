#pragma once
// How far the decode of one HEVC picture has come, as its decoder can say.

#include <functional>

namespace imaging {

// Called on the thread that asked for the decode with `done` of `total`
// (the same total throughout one picture); done rises and reaches total
// once the decoder has worked through the whole picture.
using HevcProgress = std::function<void(long long done, long long total)>;

} // namespace imaging
