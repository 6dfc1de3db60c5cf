#pragma once
// Reading and writing keys of INI files, with the Windows behaviour the
// program's settings rely on.
//
// - A file that begins with FF FE is UTF-16LE and is written back as such;
//   EF BB BF marks UTF-8; any other file is in the ANSI code page.
// - Section and key names match without regard to case; the first matching
//   section and the first matching key in it are used.
// - A value read is trimmed of blanks and tabs; one pair of matching double
//   or single quotes around it is removed. The writer puts a value that would
//   lose something that way (blanks at an end, enclosing quotes) inside
//   double quotes, so every value reads back exactly as it was written.
// - Lines keep their own endings; lines written anew end with CR LF.

#include "win/types.h"

// Copies the value of `key` in `section` of `file` into `returned`, at most
// size - 1 characters and a NUL, and returns the number copied (size - 1 when
// the value was cut). A missing file, section or key gives `defaultText`
// (an empty text when null). A null section or key gives the default too.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPWSTR returned, DWORD size,
                               LPCWSTR file);

// Sets `key` in `section` of `file` to `value`: the key's line is replaced in
// place, or the key is added at the end of its section, or the section is
// added at the end of the file. A missing file is created (ANSI). Returns
// TRUE on success; FALSE when the file cannot be read or written (its folder
// is missing, for one), when an argument is null, when the section holds ']',
// when the key is empty or holds '=', or when any of them holds a carriage
// return or line feed (which would start a line of its own). On FALSE the
// file is unchanged.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
