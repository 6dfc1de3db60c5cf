/*
 * Maps HANDLE values to shared KernelObjects under one mutex. AddHandle hands out keys 0x1000,
 * 0x1004, 0x1008 and so on. LookupHandle returns a shared_ptr copy, so an object that another
 * thread closes stays alive until the caller drops it. CloseHandle removes the entry and lets the
 * object die outside the lock.
 */
#include "handle_table.h"

#include <mutex>
#include <unordered_map>

#include "win/errors.h"

namespace win::detail {

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    std::uintptr_t next = 0x1000;
};

Table& TheTable()
{
    // Never destroyed: handles may still be closed while the process exits.
    static Table* table = new Table;
    return *table;
}

} // namespace

// Objects that do not override Wait cannot be waited on, and WaitForSingleObject then fails with
// ERROR_INVALID_HANDLE.
DWORD KernelObject::Wait(DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object)
{
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    const std::uintptr_t key = table.next;
    table.next += 4;
    table.objects.emplace(key, std::move(object));
    return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    // A closed or never-issued value gives null.
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

} // namespace win::detail

using namespace win::detail;

BOOL CloseHandle(HANDLE handle)
{
    std::shared_ptr<KernelObject> object;
    {
        Table& table = TheTable();
        std::lock_guard guard(table.lock);
        auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == table.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Moving the pointer out keeps the object alive past the erase, so its destructor runs
        // after the table's mutex is released; a File destructor, for one, takes the share table's
        // lock.
        object = std::move(it->second);
        table.objects.erase(it);
    }
    // The object is destroyed here, outside the table's lock.
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    std::shared_ptr<KernelObject> object = LookupHandle(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    // The wait runs without the table lock, and the local shared_ptr keeps the object alive even
    // if the handle is closed meanwhile.
    return object->Wait(milliseconds);
}
