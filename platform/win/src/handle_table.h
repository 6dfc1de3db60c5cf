#pragma once
// The table behind HANDLE values. Each object knows how to be waited on;
// closing the last handle destroys it (after any call still using it).

#include <memory>

#include "win/handles.h"

namespace win::detail {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual DWORD Wait(DWORD milliseconds);
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

} // namespace win::detail
