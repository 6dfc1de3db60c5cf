/*
 * Reads a WebP file's RIFF chunks in memory to give each picture's size and coded byte count
 * without decoding it. WalkChunks steps through the chunks, cutting short a chunk that runs past
 * the end. BitstreamSize reads a size from a VP8 or VP8L header, and AnimationFrame sizes one ANMF
 * frame from its header and its inner chunks. WalkWebpFrames fills the layout from VP8X and hands
 * each ANMF frame to `visit` as it is met, or hands over one still after the walk. An ANMF chunk
 * counts only if a VP8X chunk with the animation flag came before it.
 */
#include "webp_frames.h"

#include <algorithm>

#include "byte_order.h"

namespace imaging {
namespace {

constexpr uint32_t kRiff = 0x52494646, kWebp = 0x57454250;
constexpr uint32_t kVp8x = 0x56503858, kVp8 = 0x56503820, kVp8l = 0x5650384C, kAlph = 0x414C5048, kAnmf = 0x414E4D46;
constexpr unsigned kAnimationFlag = 0x02;

// Calls `visit(type, payload, held)` with each chunk from `at`, `held`
// being the bytes of its payload within `size`.
template <class Visit>
void WalkChunks(const unsigned char* data, size_t size, size_t at, Visit&& visit)
{
    // A chunk's pad byte may take the cursor one past the end.
    while (at <= size && size - at >= 8) {
        // Lengths are read as 64-bit values. The cursor moves only when the whole payload fits, so
        // it never passes size + 1. For example, with size 30, at 12 and length 9: room is 10, and
        // at becomes 12 + 8 + 9 + 1 = 30, which ends the loop.
        const uint64_t length = Le32(data + at + 4);
        const uint64_t room = size - at - 8;
        visit(Be32(data + at), data + at + 8, std::min(length, room));
        if (length > room)
            break;
        at += 8 + size_t(length) + (length & 1);
    }
}

// The size a VP8 or VP8L bitstream's header gives, when its bytes hold it.
bool BitstreamSize(uint32_t type, const unsigned char* payload, uint64_t held, CodedFrame& frame)
{
    if (type == kVp8l && held >= 5) {
        const uint32_t bits = Le32(payload + 1);
        // Both fields hold the size minus one, so a low field of 99 gives a width of 100.
        frame.width = (bits & 0x3FFF) + 1;
        frame.height = (bits >> 14 & 0x3FFF) + 1;
        return true;
    }
    if (type == kVp8 && held >= 10) {
        // The top two bits of each 16-bit field are dropped.
        frame.width = Le16(payload + 6) & 0x3FFF;
        frame.height = Le16(payload + 8) & 0x3FFF;
        return true;
    }
    return false;
}

void KeepLarger(CodedFrame& kept, uint64_t width, uint64_t height)
{
    // The areas are compared as doubles. On a tie, the size already kept stays.
    if (double(width) * double(height) > double(kept.width) * double(kept.height)) {
        kept.width = width;
        kept.height = height;
    }
}

// An ANMF chunk: its 16-byte header (offsets, size minus one, duration,
// flags), then the frame's own chunks.
CodedFrame AnimationFrame(const unsigned char* payload, uint64_t held)
{
    CodedFrame frame, stream;
    // Both fields are 24-bit values of the size minus one. The caller makes sure held is at least
    // 16.
    frame.width = ReadLittleEndian(payload + 6, 3) + 1;
    frame.height = ReadLittleEndian(payload + 9, 3) + 1;
    bool sized = false;
    WalkChunks(payload, size_t(held), 16, [&](uint32_t type, const unsigned char* data, uint64_t bytes) {
        if (type == kVp8 || type == kVp8l || type == kAlph)
            frame.coded += bytes;
        // Only the first bitstream whose header fits gives the frame's size.
        if (!sized)
            sized = BitstreamSize(type, data, bytes, stream);
    });
    KeepLarger(frame, stream.width, stream.height);
    return frame;
}

} // namespace

bool WalkWebpFrames(const unsigned char* data, size_t size, WebpLayout& layout, const FrameVisit& visit)
{
    if (size < 20 || Be32(data) != kRiff || Be32(data + 8) != kWebp)
        return false;
    CodedFrame still, stream;
    bool sized = false;
    WalkChunks(data, size, 12, [&](uint32_t type, const unsigned char* payload, uint64_t held) {
        if (type == kVp8x && held >= 10) {
            // Once any VP8X chunk sets the flag, it stays set.
            layout.animated = layout.animated || (payload[0] & kAnimationFlag) != 0;
            const uint64_t width = ReadLittleEndian(payload + 4, 3) + 1;
            const uint64_t height = ReadLittleEndian(payload + 7, 3) + 1;
            if (double(width) * double(height) > double(layout.canvasWidth) * double(layout.canvasHeight)) {
                layout.canvasWidth = width;
                layout.canvasHeight = height;
            }
        } else if (type == kAnmf && layout.animated && held >= 16) {
            visit(AnimationFrame(payload, held));
        } else if (type == kVp8 || type == kVp8l) {
            still.coded += held;
            if (!sized)
                sized = BitstreamSize(type, payload, held, stream);
        }
    });
    // An animation's frames have already been visited, so nothing more is sent.
    if (layout.animated)
        return true;
    // The still takes whichever of the canvas and the first bitstream's size has the larger area.
    // A still with a zero side is never visited.
    KeepLarger(still, layout.canvasWidth, layout.canvasHeight);
    KeepLarger(still, stream.width, stream.height);
    if (still.width && still.height)
        visit(still);
    return true;
}

} // namespace imaging
