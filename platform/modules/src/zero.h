#pragma once
// The empty answer of a replacement module's function.

#include <type_traits>

template <typename T>
T Zero()
{
    if constexpr (!std::is_void_v<T>)
        return T{};
}
