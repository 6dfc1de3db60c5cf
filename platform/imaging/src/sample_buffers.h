#pragma once
// Large sample buffers kept by the thread that used them, for its next
// picture: a batch's worker then writes into pages it already has instead
// of the system mapping, zeroing and unmapping fresh ones for each picture.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace imaging {

// A buffer of uninitialised bytes; on destruction it goes back to its
// thread's spares (if that thread is the one destroying it and the spares
// have room), else to the system.
class SampleBuffer {
public:
    SampleBuffer() = default;
    SampleBuffer(SampleBuffer&&) noexcept = default;
    SampleBuffer& operator=(SampleBuffer&& other) noexcept;
    ~SampleBuffer();

    uint8_t* Data() const { return m_data.get(); }
    size_t Size() const { return m_size; }

private:
    friend SampleBuffer TakeSampleBuffer(size_t size);
    std::unique_ptr<uint8_t[]> m_data;
    size_t m_size = 0;
};

// At least `size` bytes, from this thread's spares when one is large enough.
SampleBuffer TakeSampleBuffer(size_t size);

} // namespace imaging
