/*
 * Copy, move and delete all run through one helper that builds a quiet SHFileOperationW request,
 * with no prompts, progress or error dialogs.
 */
#include "path/shell_file.h"

#include "path/path_text.h"
#include "win/shell.h"

namespace {

constexpr FILEOP_FLAGS kQuietFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;

bool Run(UINT operation, std::wstring source, std::wstring target, std::uint8_t renameOnCollision)
{
    NormalizePathSlashes(source);
    NormalizePathSlashes(target);
    // Lists of paths end with an empty one.
    source.push_back(L'\0');
    // The strings are the helper's own copies, so the caller's text is unchanged; c_str adds the
    // final NUL that closes each list.
    target.push_back(L'\0');
    SHFILEOPSTRUCTW op;
    op.wFunc = operation;
    op.pFrom = source.c_str();
    op.pTo = operation == FO_DELETE ? nullptr : target.c_str();
    // Any value other than 1 leaves FOF_RENAMEONCOLLISION off.
    op.fFlags = kQuietFlags | (renameOnCollision == 1 ? FOF_RENAMEONCOLLISION : 0);
    return SHFileOperationW(&op) == 0;
}

} // namespace

bool ShellMoveFile(std::wstring source, std::wstring target, std::uint8_t renameOnCollision)
{
    return Run(FO_MOVE, std::move(source), std::move(target), renameOnCollision);
}

bool ShellCopyFile(std::wstring source, std::wstring target, std::uint8_t renameOnCollision)
{
    return Run(FO_COPY, std::move(source), std::move(target), renameOnCollision);
}

bool ShellDeleteFile(std::wstring path) { return Run(FO_DELETE, std::move(path), std::wstring(), 0); }
