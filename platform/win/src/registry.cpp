/*
 * Emulates the Windows registry API in one process-wide store of keys and values, indexed by
 * lower-cased full paths such as "hkcu\software\x". Every public call runs through Locked, which
 * takes the store's mutex and, on first use, seeds the HKLM and HKCU entries and then lays
 * HKEY_CURRENT_USER from its file over them. Opened keys are numbered handles that record a
 * lower-case path and the granted rights, and ResolveLocked turns a predefined root or such a
 * handle, plus a subkey, into a full path and rights. Changes go through ChangeLocked, which for
 * HKCU merges with the file under a cross-process lock and rewrites it. RefuseRegistryWrites makes
 * a root read-only, and ReloadRegistry drops keys and handles so that the next call loads afresh.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include "hex_text.h"
#include "registry_seed.h"
#include "win/errors.h"
#include "win/registry.h"
#include "win/utf16.h"
#include "win/utf8.h"

namespace {

using win::detail::Hex;
using win::detail::Unhex;

// One named value. Name keeps the caller's spelling, while the map key in Key is its lower-case
// form, so lookups ignore ASCII case.
struct Value {
    std::wstring name;
    DWORD type = REG_NONE;
    std::string bytes;
};

// Path keeps the spelling of whichever call created the key first, since try_emplace never
// replaces an existing entry.
struct Key {
    std::wstring path;                    // as first spelt
    std::map<std::wstring, Value> values; // by lower-case name
};

// What a handle refers to. The path is not checked again when the handle is used, so a handle can
// outlive its key.
struct OpenKey {
    std::wstring path; // lower-case full path
    REGSAM access = 0;
};

// State shared by every call and guarded by lock. Handles maps handle numbers to OpenKey, next is
// the number the following handle gets, and refusedRoots holds root names such as "HKCU" that have
// been made read-only.
struct Store {
    std::mutex lock;
    bool loaded = false;
    std::string file;
    std::map<std::wstring, Key> keys; // by lower-case full path
    std::unordered_map<std::uintptr_t, OpenKey> handles;
    std::uintptr_t next = 0x100000;
    std::set<std::wstring> refusedRoots;
};

Store& TheStore()
{
    // Allocated once and never deleted, so the store is never destroyed.
    static Store* store = new Store;
    return *store;
}

// Rights in an open request that count as writing. Asking for either one under a refused root
// makes the open fail.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// Folds only ASCII A to Z. Other letters keep their case, so names that differ only in a non-ASCII
// letter's case stay distinct.
std::wstring Lower(std::wstring text)
{
    for (auto& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// "a\\b\" -> "a\b"; empty pieces go.
std::wstring CleanSubKey(LPCWSTR subKey)
{
    std::wstring out;
    std::wstring piece;
    // A null subKey never enters the loop and gives an empty path. Otherwise the terminating NUL
    // flushes the last piece and ends the loop.
    for (const wchar_t* p = subKey; p != nullptr; ++p) {
        if (*p == L'\\' || *p == 0) {
            if (!piece.empty())
                out += (out.empty() ? L"" : L"\\") + piece;
            piece.clear();
            if (*p == 0)
                break;
        } else {
            piece.push_back(*p);
        }
    }
    return out;
}

// Only these three predefined roots are known. Any other HKEY gives an empty name and is looked up
// as a handle number instead.
std::wstring RootName(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return L"HKCU";
    if (key == HKEY_LOCAL_MACHINE)
        return L"HKLM";
    if (key == HKEY_CLASSES_ROOT)
        return L"HKCR";
    return {};
}

// Every root name is four letters, so the first four characters of a full path name its root.
std::wstring RootOf(const std::wstring& path) { return path.substr(0, 4); }

Key& EnsureKeyLocked(Store& store, const std::wstring& fullPath)
{
    // Every key above it exists too.
    std::size_t at = 0;
    // Searching from at + 1 skips a separator in first position. For "HKCU\A\B" this creates
    // "HKCU", then "HKCU\A", and returns "HKCU\A\B"; keys that already exist keep their spelling.
    while ((at = fullPath.find(L'\\', at + 1)) != std::wstring::npos) {
        const std::wstring part = fullPath.substr(0, at);
        store.keys.try_emplace(Lower(part), Key{part, {}});
    }
    return store.keys.try_emplace(Lower(fullPath), Key{fullPath, {}}).first->second;
}

void SetValueLocked(Store& store, const std::wstring& keyPath, const std::wstring& name, DWORD type, std::string bytes)
{
    Key& key = EnsureKeyLocked(store, keyPath);
    // Replaces any value of the same name whatever its case, after creating the key and its
    // parents if needed.
    key.values[Lower(name)] = Value{name, type, std::move(bytes)};
}

// HKEY_CURRENT_USER as the file keeps it.
std::string FileText(const Store& store)
{
    std::ostringstream out;
    for (const auto& [lower, key] : store.keys) {
        // Only HKCU keys are written; HKLM and HKCR live in memory alone.
        if (RootOf(lower) != L"hkcu")
            continue;
        // Paths, names and bytes are written as hex text, so spaces and line breaks inside them
        // cannot break the space-separated line format. Each value line repeats its key's path.
        out << "K " << Hex(win::ToUtf8(key.path)) << "\n";
        for (const auto& [name, value] : key.values)
            out << "V " << Hex(win::ToUtf8(key.path)) << " " << Hex(win::ToUtf8(value.name)) << " " << value.type << " "
                << Hex(value.bytes) << "\n";
    }
    return out.str();
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    // Continues after short writes and retries after EINTR. A failed or zero-byte write gives
    // false.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes HKEY_CURRENT_USER to its file: a new file of a name no other
// process uses, on the disk before it replaces the old one.
void SaveLocked(const Store& store)
{
    std::string temp = store.file + ".XXXXXX";
    // Mkostemp replaces the six X's with a unique suffix. The temporary file is created beside the
    // target, so the rename stays in one folder.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    const bool written = WriteAll(fd, FileText(store)) && ::fsync(fd) == 0;
    // The temporary file replaces the old one only when write, fsync and close all succeeded.
    // Otherwise it is removed and the old file stays as it was. Failures are not reported to the
    // caller.
    if (::close(fd) == 0 && written && std::rename(temp.c_str(), store.file.c_str()) == 0)
        return;
    ::unlink(temp.c_str());
}

// Reads HKEY_CURRENT_USER from the file over what the store holds.
void ReadFileLocked(Store& store)
{
    // A missing or unreadable file yields no lines and leaves the store as it is.
    std::ifstream in(store.file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, path, name, data;
        DWORD type = 0;
        fields >> kind >> path;
        const std::wstring keyPath = win::FromUtf8(Unhex(path));
        // Only HKEY_CURRENT_USER lives in the file; anything else is ignored.
        if (RootOf(Lower(keyPath)) != L"hkcu")
            continue;
        // A K line only creates the key. A V line whose last three fields do not parse is skipped.
        if (kind == "K")
            EnsureKeyLocked(store, keyPath);
        else if (kind == "V" && fields >> name >> type >> data)
            SetValueLocked(store, keyPath, win::FromUtf8(Unhex(name)), type, Unhex(data));
    }
}

// With userOnly set, only HKCU entries are applied; ChangeLocked uses this to restore them after
// dropping HKCU. An empty name creates a key without a value, and any other entry is stored as
// REG_SZ text in UTF-16LE with a terminator.
void SeedLocked(Store& store, bool userOnly)
{
    for (const auto& seed : win::detail::RegistrySeed()) {
        if (userOnly && RootOf(Lower(seed.key)) != L"hkcu")
            continue;
        if (seed.name.empty())
            EnsureKeyLocked(store, seed.key);
        else
            SetValueLocked(store, seed.key, seed.name, REG_SZ, win::RegText(seed.text));
    }
}

void LoadLocked(Store& store)
{
    if (store.loaded)
        return;
    store.loaded = true;
    // The seed is applied first and the file second, so file values override seeded HKCU ones.
    SeedLocked(store, false);
    // An empty file name keeps HKCU in memory only, and ChangeLocked then skips the file.
    store.file = win::detail::RegistryFile();
    ReadFileLocked(store);
}

// Holds the lock file beside the registry file: one process at a time
// reads, changes and writes the file.
class FileLock {
public:
    // O_NOFOLLOW makes the open fail if the lock path is a symbolic link. If the open fails, m_fd
    // is negative and no lock is held, but the change still goes ahead.
    explicit FileLock(const std::string& file)
        : m_fd(::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        // Flock blocks until no other process holds the lock and is retried only after EINTR. The
        // lock ends when the destructor closes the descriptor.
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

// Applies a change to the store. A change to HKEY_CURRENT_USER goes to the
// file too, over what other processes have written there meanwhile.
template <typename F>
void ChangeLocked(Store& store, const std::wstring& lowerPath, F change)
{
    // The change is applied to memory first, so HKLM, HKCR and memory-only HKCU changes take
    // effect without a file.
    change(store);
    if (store.file.empty() || RootOf(lowerPath) != L"hkcu")
        return;
    FileLock lock(store.file);
    // Drops every HKCU key and rebuilds HKCU from the seed and the file, so entries other
    // processes wrote since the last read are kept rather than overwritten.
    for (auto it = store.keys.begin(); it != store.keys.end();)
        it = RootOf(it->first) == L"hkcu" ? store.keys.erase(it) : std::next(it);
    SeedLocked(store, true);
    ReadFileLocked(store);
    // The change runs a second time here, so it must give the same result when repeated. Handles
    // keep their paths, since only keys are rebuilt.
    change(store);
    SaveLocked(store);
}

// Valid is false for an HKEY that is neither a known root nor an open handle.
struct Resolved {
    std::wstring path; // full path as spelt
    std::wstring lower;
    REGSAM access = 0;
    bool valid = false;
};

// The full path and rights of `key` + `subKey` (store locked and loaded).
Resolved ResolveLocked(Store& store, HKEY key, LPCWSTR subKey)
{
    Resolved r;
    const std::wstring root = RootName(key);
    if (!root.empty()) {
        r.path = root;
        r.access = KEY_ALL_ACCESS;
        // A refused root caps its own rights at KEY_READ, so calls on the root itself that need
        // KEY_SET_VALUE or KEY_CREATE_SUB_KEY fail.
        if (store.refusedRoots.count(root) != 0)
            r.access = KEY_READ;
    } else {
        auto it = store.handles.find(reinterpret_cast<std::uintptr_t>(key));
        if (it == store.handles.end())
            return r;
        auto keyIt = store.keys.find(it->second.path);
        // The key's stored spelling is preferred so that new subkeys follow its case. If the key
        // has been deleted since, the handle's lower-case path is used.
        r.path = keyIt != store.keys.end() ? keyIt->second.path : it->second.path;
        r.access = it->second.access;
    }
    const std::wstring sub = CleanSubKey(subKey);
    if (!sub.empty())
        r.path += L"\\" + sub;
    r.lower = Lower(r.path);
    r.valid = true;
    return r;
}

HKEY AddHandleLocked(Store& store, const std::wstring& lower, REGSAM access)
{
    // Handle numbers start at 0x100000 and grow by 4, so the first handle is 0x100000 and the
    // second 0x100004. Numbers are never reused.
    const std::uintptr_t id = store.next;
    store.next += 4;
    store.handles[id] = OpenKey{lower, access};
    return reinterpret_cast<HKEY>(id);
}

bool RefusedLocked(const Store& store, const std::wstring& lowerPath)
{
    const std::wstring root = RootOf(lowerPath);
    for (const auto& refused : store.refusedRoots)
        if (Lower(refused) == root)
            return true;
    return false;
}

// Every API entry point runs its body here, under the store's mutex and after the first load.
template <typename F>
LSTATUS Locked(F f)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    LoadLocked(store);
    return f(store);
}

Key* FindKeyLocked(Store& store, const std::wstring& lower)
{
    auto it = store.keys.find(lower);
    return it == store.keys.end() ? nullptr : &it->second;
}

bool HasSubKeysLocked(const Store& store, const std::wstring& lower)
{
    // Keys sort as strings, so all keys starting with lower plus a backslash form one run right
    // after that prefix. The prefix itself is never a key, so testing the first key above it
    // answers whether any subkey exists.
    auto it = store.keys.upper_bound(lower + L"\\");
    return it != store.keys.end() && it->first.compare(0, lower.size() + 1, lower + L"\\") == 0;
}

} // namespace

// Opening never creates a key. Write rights are refused only under a refused root; otherwise the
// requested rights are stored as asked, minus the WOW64 view flags, and later calls check them.
LSTATUS RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, REGSAM access, HKEY* result)
{
    if (result == nullptr)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    return Locked([&](Store& store) -> LSTATUS {
        const Resolved r = ResolveLocked(store, root, subKey);
        if (!r.valid)
            return ERROR_INVALID_HANDLE;
        if ((access & kWriteRights) != 0 && RefusedLocked(store, r.lower))
            return ERROR_ACCESS_DENIED;
        if (FindKeyLocked(store, r.lower) == nullptr)
            return ERROR_FILE_NOT_FOUND;
        *result = AddHandleLocked(store, r.lower, access & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegOpenKeyW(HKEY root, LPCWSTR subKey, HKEY* result)
{
    bool refused = false;
    Locked([&](Store& store) -> LSTATUS {
        const Resolved r = ResolveLocked(store, root, subKey);
        refused = r.valid && RefusedLocked(store, r.lower);
        return 0;
    });
    // Asks for full rights unless the root is refused, in which case it asks for read rights so
    // that the open can still succeed read-only.
    return RegOpenKeyExW(root, subKey, 0, refused ? KEY_READ : KEY_ALL_ACCESS, result);
}

LSTATUS RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, SECURITY_ATTRIBUTES*,
                        HKEY* result, DWORD* disposition)
{
    if (result == nullptr)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    return Locked([&](Store& store) -> LSTATUS {
        const Resolved r = ResolveLocked(store, root, subKey);
        if (!r.valid)
            return ERROR_INVALID_HANDLE;
        const bool existed = FindKeyLocked(store, r.lower) != nullptr;
        // A new key needs KEY_CREATE_SUB_KEY on the parent handle or root, and a root that is not
        // refused. An existing key fails here only if write rights are asked for under a refused
        // root.
        if (!existed && ((r.access & KEY_CREATE_SUB_KEY) == 0 || RefusedLocked(store, r.lower)))
            return ERROR_ACCESS_DENIED;
        if ((access & kWriteRights) != 0 && RefusedLocked(store, r.lower))
            return ERROR_ACCESS_DENIED;
        // Opening an existing key changes nothing, so the file is not rewritten.
        if (existed)
            EnsureKeyLocked(store, r.path);
        else
            ChangeLocked(store, r.lower, [&](Store& s) { EnsureKeyLocked(s, r.path); });
        if (disposition != nullptr)
            *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
        *result = AddHandleLocked(store, r.lower, access & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    return Locked([&](Store& store) -> LSTATUS {
        const Resolved r = ResolveLocked(store, key, nullptr);
        if (!r.valid)
            return ERROR_INVALID_HANDLE;
        if ((r.access & KEY_QUERY_VALUE) == 0)
            return ERROR_ACCESS_DENIED;
        Key* k = FindKeyLocked(store, r.lower);
        if (k == nullptr)
            return ERROR_FILE_NOT_FOUND;
        // A null name means the default value, which is stored under the empty name.
        auto it = k->values.find(Lower(name != nullptr ? name : L""));
        if (it == k->values.end())
            return ERROR_FILE_NOT_FOUND;
        const Value& v = it->second;
        if (type != nullptr)
            *type = v.type;
        if (data != nullptr && size == nullptr)
            return ERROR_INVALID_PARAMETER;
        const auto needed = static_cast<DWORD>(v.bytes.size());
        // For example, a 10-byte value with *size 4 sets *size to 10 and returns ERROR_MORE_DATA
        // without copying. With data null and size given, only *size is set, which tells the
        // caller the length.
        if (data != nullptr && *size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (data != nullptr)
            std::copy(v.bytes.begin(), v.bytes.end(), data);
        if (size != nullptr)
            *size = needed;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    return Locked([&](Store& store) -> LSTATUS {
        const Resolved r = ResolveLocked(store, key, nullptr);
        if (!r.valid)
            return ERROR_INVALID_HANDLE;
        if ((r.access & KEY_SET_VALUE) == 0 || RefusedLocked(store, r.lower))
            return ERROR_ACCESS_DENIED;
        // Null data with size 0 stores an empty value.
        if (data == nullptr && size != 0)
            return ERROR_INVALID_PARAMETER;
        if (FindKeyLocked(store, r.lower) == nullptr)
            return ERROR_FILE_NOT_FOUND;
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        ChangeLocked(store, r.lower,
                     [&](Store& s) { SetValueLocked(s, r.path, name != nullptr ? name : L"", type, bytes); });
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name)
{
    return Locked([&](Store& store) -> LSTATUS {
        const Resolved r = ResolveLocked(store, key, nullptr);
        if (!r.valid)
            return ERROR_INVALID_HANDLE;
        if ((r.access & KEY_SET_VALUE) == 0 || RefusedLocked(store, r.lower))
            return ERROR_ACCESS_DENIED;
        const std::wstring lowerName = Lower(name != nullptr ? name : L"");
        Key* k = FindKeyLocked(store, r.lower);
        if (k == nullptr || k->values.count(lowerName) == 0)
            return ERROR_FILE_NOT_FOUND;
        ChangeLocked(store, r.lower, [&](Store& s) {
            // The key is looked up again inside the change, because ChangeLocked rebuilds HKCU
            // from the file and the key may be gone.
            if (Key* changed = FindKeyLocked(s, r.lower))
                changed->values.erase(lowerName);
        });
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    // Predefined roots are never entered in handles, so closing one always succeeds.
    if (!RootName(key).empty())
        return ERROR_SUCCESS;
    return Locked([&](Store& store) -> LSTATUS {
        return store.handles.erase(reinterpret_cast<std::uintptr_t>(key)) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    });
}

namespace {

using win::detail::Hex;
using win::detail::Unhex;

LSTATUS DeleteKey(HKEY key, LPCWSTR subKey, bool withSubKeys)
{
    return Locked([&](Store& store) -> LSTATUS {
        const Resolved r = ResolveLocked(store, key, subKey);
        if (!r.valid)
            return ERROR_INVALID_HANDLE;
        // An empty subkey is refused, so a call cannot delete the key its handle names. Handles
        // open on deleted keys stay in the handles map.
        if (CleanSubKey(subKey).empty())
            return ERROR_INVALID_PARAMETER;
        if (RefusedLocked(store, r.lower))
            return ERROR_ACCESS_DENIED;
        if (FindKeyLocked(store, r.lower) == nullptr)
            return ERROR_FILE_NOT_FOUND;
        if (HasSubKeysLocked(store, r.lower) && !withSubKeys)
            return ERROR_ACCESS_DENIED;
        ChangeLocked(store, r.lower, [&](Store& s) {
            const std::wstring prefix = r.lower + L"\\";
            auto it = s.keys.lower_bound(prefix);
            // Subkeys sort as one run right after "path\", so erasing from lower_bound until the
            // prefix stops matching removes all of them. The key itself is erased afterwards.
            while (it != s.keys.end() && it->first.compare(0, prefix.size(), prefix) == 0)
                it = s.keys.erase(it);
            s.keys.erase(r.lower);
        });
        return ERROR_SUCCESS;
    });
}

} // namespace

LSTATUS SHDeleteEmptyKeyW(HKEY key, LPCWSTR subKey) { return DeleteKey(key, subKey, false); }

LSTATUS SHDeleteKeyW(HKEY key, LPCWSTR subKey) { return DeleteKey(key, subKey, true); }

namespace win {

// Two zero bytes end the text with one UTF-16 NUL; SeedLocked stores seed text in this form.
std::string RegText(const std::wstring& text) { return ToUtf16Le(text) + std::string(2, '\0'); }

// Only predefined roots can be refused, and any other HKEY is ignored. The refusal survives
// ReloadRegistry.
void RefuseRegistryWrites(HKEY root, bool refuse)
{
    const std::wstring name = RootName(root);
    if (name.empty())
        return;
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    if (refuse)
        store.refusedRoots.insert(name);
    else
        store.refusedRoots.erase(name);
}

void ReloadRegistry()
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    // Open handles become invalid, and the next call seeds the store and reads the file again;
    // refusedRoots is kept.
    store.keys.clear();
    store.handles.clear();
    store.loaded = false;
}

} // namespace win
