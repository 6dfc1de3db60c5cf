#pragma once
// Where the registry keeps HKEY_CURRENT_USER, and what HKEY_LOCAL_MACHINE
// says about this system.

#include <string>
#include <vector>

namespace win::detail {

struct SeedValue {
    std::wstring key;  // "HKLM\SOFTWARE\..."
    std::wstring name; // empty for a key without values
    std::wstring text;
};

// The keys and text values every registry starts with.
std::vector<SeedValue> RegistrySeed();

// The file that keeps HKEY_CURRENT_USER; empty when the program-data folder
// does not exist (the registry then lives in memory only).
std::string RegistryFile();

} // namespace win::detail
