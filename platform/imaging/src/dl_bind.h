#pragma once
// Functions of a library opened with dlopen, bound by export name.

#include <dlfcn.h>

namespace imaging {

// Sets `function` to the export `name` of `library`; false when it has none.
template <class F>
bool Bind(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

} // namespace imaging
