#pragma once
#include <string>

namespace imaging {
// Every MagickCore coder the library uses, as a policy pattern list "A,B,C".
std::string AllowedCoderPattern();
} // namespace imaging
