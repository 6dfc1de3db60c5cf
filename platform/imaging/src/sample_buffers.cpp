/*
 * Keeps a small thread-local pool of spare byte buffers. TakeSampleBuffer picks the best fit from
 * the pool or allocates. A SampleBuffer gives its bytes back to the pool of whichever thread
 * destroys or overwrites it, up to 16 buffers and 36 MiB; anything past that is freed.
 */
#include "sample_buffers.h"

#include <algorithm>
#include <vector>

namespace imaging {
namespace {

// What a thread keeps between pictures: a few buffers, up to a 24-megapixel
// picture's 4:2:0 samples in all.
constexpr size_t kMaxSpares = 16;
constexpr size_t kMaxSpareBytes = size_t(36) << 20;

struct Spares {
    std::vector<std::pair<std::unique_ptr<uint8_t[]>, size_t>> buffers;
    size_t bytes = 0;
};

thread_local Spares t_spares;

void GiveBack(std::unique_ptr<uint8_t[]>& data, size_t size)
{
    if (!data)
        return;
    Spares& spares = t_spares;
    // With 30 MiB already spared, an 8 MiB buffer would reach 38 MiB, so it is freed instead.
    if (spares.buffers.size() < kMaxSpares && spares.bytes + size <= kMaxSpareBytes) {
        spares.bytes += size;
        spares.buffers.emplace_back(std::move(data), size);
    }
    // This frees a buffer the pool did not keep; a kept buffer was moved out, so nothing is freed.
    data.reset();
}

} // namespace

SampleBuffer& SampleBuffer::operator=(SampleBuffer&& other) noexcept
{
    if (this != &other) {
        // The buffer this one held goes back to the pool before the other's is taken.
        GiveBack(m_data, m_size);
        m_data = std::move(other.m_data);
        m_size = other.m_size;
        other.m_size = 0;
    }
    return *this;
}

SampleBuffer::~SampleBuffer() { GiveBack(m_data, m_size); }

SampleBuffer TakeSampleBuffer(size_t size)
{
    Spares& spares = t_spares;
    SampleBuffer buffer;
    // The smallest spare that fits.
    auto best = spares.buffers.end();
    for (auto it = spares.buffers.begin(); it != spares.buffers.end(); ++it)
        if (it->second >= size && (best == spares.buffers.end() || it->second < best->second))
            best = it;
    if (best != spares.buffers.end()) {
        buffer.m_data = std::move(best->first);
        // The buffer may be larger than asked for, and Size reports the spare's full size.
        buffer.m_size = best->second;
        spares.bytes -= best->second;
        spares.buffers.erase(best);
        return buffer;
    }
    buffer.m_data.reset(new uint8_t[size]);
    buffer.m_size = size;
    return buffer;
}

} // namespace imaging
