#pragma once
// Case changes of narrow (ANSI code page) and wide text.

#include <cstdint>
#include <string>

// Lower case when `lower` is 1, upper case for any other value. The result
// ends at the text's first NUL.
std::string ChangeCaseA(const std::string& text, std::uint8_t lower);
std::wstring ChangeCaseW(const std::wstring& text, std::uint8_t lower);
