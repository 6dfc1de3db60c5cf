#pragma once
// libheif's HEVC decoding through libde265 with worker threads: the decoder
// libheif ships starts none, so a single coded 12-megapixel picture decodes
// on one core however many are idle. Registered with libheif above its own
// decoder; how many threads a decode may use is set per calling thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <libde265/de265.h>
#include <libheif/heif.h>

#include "error.h"
#include "hevc_progress.h"

struct heif_decoder_plugin;

namespace imaging {

// The name libheif knows our decoder by (its `decoder_id`).
inline constexpr const char* kHevcDecoderId = "libde265-threads";

// Starts libheif for the process and registers the decoder; once, any thread.
void RegisterHevcDecoder();
// The decoder as libheif calls it (for the fuzz target that drives it alone).
const heif_decoder_plugin& HevcDecoderPlugin();

struct HevcContextDeleter {
    void operator()(de265_decoder_context* context) const;
};
using HevcContext = std::unique_ptr<de265_decoder_context, HevcContextDeleter>;

// Decodes the one picture of `stream` (NAL units, each after its 4-byte
// big-endian size) with `workers` libde265 threads into `picture`, owned by
// a new decoder held by `context`. Refuses a coded picture larger than the
// budget (HevcCodedBudget) before allocating it; `stream` is emptied once
// the decoder holds its copy. A failure keeps libheif's code and subcode
// for it (LibraryCode), from which libheif makes the text its callers see.
// libde265 decodes a slice segment whole before it answers: `progress`
// hears the coded bytes of the segments decoded, so a picture of one
// segment tells it only its end.
Error DecodeHevc(std::vector<uint8_t>& stream, int workers, bool strict, HevcContext& context,
                 const de265_image*& picture, const HevcProgress& progress = {});

// The most pixels an HEVC picture decoded on this thread may be coded with
// (see HevcCodedBudget).
uint64_t HevcCodedPixelLimit();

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

// While alive, HEVC pictures libde265 decodes on this thread stop between
// the units it decodes once `stop` answers true (a cancel, or a work budget
// spent), failing as cancelled.
class HevcDecodeStop {
public:
    explicit HevcDecodeStop(std::function<bool()> stop);
    HevcDecodeStop(const HevcDecodeStop&) = delete;
    HevcDecodeStop& operator=(const HevcDecodeStop&) = delete;
    ~HevcDecodeStop();

private:
    std::function<bool()> m_stop;
    const std::function<bool()>* m_previous;
};

// While alive, HEVC pictures libde265 decodes on this thread for libheif
// tell `progress` how far they are (as DecodeHevc does); pictures decoded
// on libheif's own threads do not.
class HevcDecodeProgress {
public:
    explicit HevcDecodeProgress(HevcProgress progress);
    HevcDecodeProgress(const HevcDecodeProgress&) = delete;
    HevcDecodeProgress& operator=(const HevcDecodeProgress&) = delete;
    ~HevcDecodeProgress();

private:
    HevcProgress m_progress;
    const HevcProgress* m_previous;
};

// Gives the thread it is called on the stop of a decode under way on
// another thread, for as long as this thread lives: for a thread libheif
// starts to decode one tile of that decode's grid.
void HevcDecodeStopOnThisThread(const std::function<bool()>* stop);

// The text of a decode HevcDecodeStop stopped.
inline constexpr const char* kHevcStopped = "the HEVC decode was stopped";

// While alive, the pictures decoded on this thread take `nclx`'s colours
// instead of their streams' (a grid's own 'nclx', which libheif does not
// hand on to its tiles). Tiles decoded on libheif's threads do not see it.
class HevcColoursOverride {
public:
    explicit HevcColoursOverride(const heif_color_profile_nclx* nclx);
    HevcColoursOverride(const HevcColoursOverride&) = delete;
    HevcColoursOverride& operator=(const HevcColoursOverride&) = delete;
    ~HevcColoursOverride();

private:
    const heif_color_profile_nclx* m_previous;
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
