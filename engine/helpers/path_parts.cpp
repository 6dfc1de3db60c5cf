/*
 * Splits a path at its last separator and last dot into folder, title and extension, and joins a
 * folder and a name with one separator between them.
 */
#include "helpers/path_parts.h"

std::wstring GetFolderOfPath(const std::wstring& path)
{
    const std::size_t sep = path.rfind(ENGINE_PATH_SEP);
    // The folder keeps its trailing separator; when there is no separator, the whole path comes
    // back.
    return sep == std::wstring::npos ? path : path.substr(0, sep + 1);
}

std::wstring GetFileTitle(const std::wstring& path)
{
    const std::size_t sep = path.rfind(ENGINE_PATH_SEP);
    // A bare name without a separator gives an empty title here, unlike GetPathTitle.
    if (sep == std::wstring::npos)
        return {};
    std::wstring name = path.substr(sep + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    return name;
}

std::wstring GetFileExt(const std::wstring& path)
{
    const std::size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
}

std::wstring GetPathTitle(const std::wstring& path)
{
    const std::size_t sep = path.rfind(ENGINE_PATH_SEP);
    const std::size_t start = sep == std::wstring::npos ? 0 : sep + 1;
    const std::size_t dot = path.rfind(L'.');
    // A dot before the name belongs to a folder, so the title then runs to the end of the path.
    const std::size_t end = (dot == std::wstring::npos || dot < start) ? path.size() : dot;
    return path.substr(start, end - start);
}

std::wstring JoinFolder(const std::wstring& folder, const std::wstring& name)
{
    if (!folder.empty() && folder.back() == ENGINE_PATH_SEP)
        return folder + name;
    return folder + ENGINE_PATH_SEP + name;
}
