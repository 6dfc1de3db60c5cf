#pragma once
// Writing one of the program's own resources out to a file.

#include <string>

// Writes the bytes of the program's own resource "type:name" (as the
// application object holds them) into the target file. The target is only
// ever replaced whole: the bytes go to a temporary file beside it that is
// renamed over it, so a failure leaves it as it was. False, with nothing
// written, when there is no application object or no such resource.
bool ExtractResourceToFile(const std::wstring& type, const std::wstring& name, const std::wstring& target);
