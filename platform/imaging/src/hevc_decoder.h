#pragma once
// libheif's HEVC decoding through libde265 with worker threads: the decoder
// libheif ships starts none, so a single coded 12-megapixel picture decodes
// on one core however many are idle. Registered with libheif above its own
// decoder; how many threads a decode may use is set per calling thread.

#include <cstdint>
#include <set>

struct heif_decoder_plugin;

namespace imaging {

// The name libheif knows our decoder by (its `decoder_id`).
inline constexpr const char* kHevcDecoderId = "libde265-threads";

// Starts libheif for the process and registers the decoder; once, any thread.
void RegisterHevcDecoder();
// The decoder as libheif calls it (for the fuzz target that drives it alone).
const heif_decoder_plugin& HevcDecoderPlugin();

// While alive, HEVC pictures decoded on this thread use `threads` libde265
// workers (0: the calling thread decodes alone) and, with `handBack`, give
// the decoder's freed memory back to the system as soon as the picture is
// out of it (for a conversion running alone: the arenas' reuse of buffers
// pays only while several run). Pictures libheif decodes on threads of its
// own (a grid's tiles) decode alone and keep the memory.
class HevcDecodeThreads {
public:
    HevcDecodeThreads(int threads, bool handBack);
    HevcDecodeThreads(const HevcDecodeThreads&) = delete;
    HevcDecodeThreads& operator=(const HevcDecodeThreads&) = delete;
    ~HevcDecodeThreads();

private:
    int m_previous;
    bool m_previousHandBack;
};

// While alive, an HEVC picture coded larger than `maxPixels` (width times
// height, as its sequence parameters say) is refused before the decoder
// allocates it: on this thread, and on the threads libheif decodes a grid's
// tiles on, where the largest budget of the decodes under way applies. With
// none alive, the library's pixel limit does.
class HevcCodedBudget {
public:
    explicit HevcCodedBudget(uint64_t maxPixels);
    HevcCodedBudget(const HevcCodedBudget&) = delete;
    HevcCodedBudget& operator=(const HevcCodedBudget&) = delete;
    ~HevcCodedBudget();

private:
    uint64_t m_previous;
    std::multiset<uint64_t>::iterator m_entry;
};

} // namespace imaging
