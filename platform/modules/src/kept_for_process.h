#pragma once
// An object a module makes once and keeps for the rest of the process on
// purpose, also when the module is unloaded and nothing points at it any
// more: the leak checker of sanitizer builds is told it is not lost.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

template <typename T>
T* KeptForProcess(T* object)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_ignore_object(object);
#endif
    return object;
}
