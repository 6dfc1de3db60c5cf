#pragma once
// Calls a bound engine function; one the engine lacks does nothing and
// answers its type's zero.

#include <type_traits>

template <class Fn, class... Args>
auto CallWke(Fn fn, Args... args)
{
    using Result = decltype(fn(args...));
    if (fn == nullptr) {
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return Result{};
    }
    return fn(args...);
}
