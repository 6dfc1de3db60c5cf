#pragma once
// Pixels sized without being filled: a decoder writes every row, so a
// picture's pages are touched only as its rows are decoded, and a file that
// claims more rows than it holds costs only the rows it holds.

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace imaging {

// Leaves the elements of a sized buffer unset.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using PixelBuffer = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

} // namespace imaging
