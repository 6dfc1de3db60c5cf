#include "text/case.h"

#include "win/codepage.h"

namespace {

// Changes a copy in place, as the system's calls work on C strings.
template <typename Text, typename Char>
Text MappedCopy(const Text& text, Char* (*map)(Char*))
{
    Text copy(text.c_str());
    map(copy.data());
    return copy;
}

} // namespace

std::string ChangeCaseA(const std::string& text, std::uint8_t lower)
{
    return MappedCopy(text, lower == 1 ? CharLowerA : CharUpperA);
}

std::wstring ChangeCaseW(const std::wstring& text, std::uint8_t lower)
{
    return MappedCopy(text, lower == 1 ? CharLowerW : CharUpperW);
}
