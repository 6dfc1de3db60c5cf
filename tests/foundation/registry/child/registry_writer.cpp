// Writes registry values in a process of its own, for the tests of writes
// from several processes at once. Arguments: a value name prefix and a
// count. Prints "ready", waits for a line, writes the values
// HKCU\SOFTWARE\BVHEICTest\<prefix><n> = n one by one, prints "done".

#include <cstdio>
#include <iostream>
#include <string>

#include "win/registry.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s prefix count\n", argv[0]);
        return 2;
    }
    const std::string prefix = argv[1];
    const int count = std::stoi(argv[2]);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\BVHEICTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != 0)
        return 1;
    for (int n = 0; n < count; ++n) {
        const std::wstring name(prefix.begin(), prefix.end());
        const DWORD value = static_cast<DWORD>(n);
        if (RegSetValueExW(key, (name + std::to_wstring(n)).c_str(), 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&value), sizeof value) != 0)
            return 1;
    }
    RegCloseKey(key);
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
