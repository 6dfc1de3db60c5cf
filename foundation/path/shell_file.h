#pragma once
// Silent shell copy, move and delete of exactly the path named (no wildcard
// expansion, no trash). Empty paths, the root and mount points are refused.

#include <cstdint>
#include <string>

// With renameOnCollision 1 a taken target name becomes "title (2).ext" and
// so on; otherwise a file in the way is replaced.
bool ShellMoveFile(std::wstring source, std::wstring target, std::uint8_t renameOnCollision);
bool ShellCopyFile(std::wstring source, std::wstring target, std::uint8_t renameOnCollision);
// Deletes a file, or a folder with everything in it; a link is removed, not
// what it points to.
bool ShellDeleteFile(std::wstring path);
