#pragma once
// The version record that the program's own binaries carry (an ELF note
// written at build time; see version_note/). Files of other programs, and
// files that are no binaries, have none.

#include <string>

#include "sys/version_record.h"

// True and the record when the file carries the program's version record;
// false, `out` untouched, for every other file (ERROR_RESOURCE_TYPE_NOT_FOUND,
// or the error of opening it).
bool ReadFileVersionRecord(const std::wstring& path, VersionRecord& out);
