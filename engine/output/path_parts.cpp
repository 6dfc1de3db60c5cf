/*
 * Splits a native path into its folder, title and extension by text alone, using the last
 * separator found with rfind and the dot found by FindExtensionDot. JoinFolder puts a folder and a
 * name back together.
 */
#include "output/path_parts.h"

#include "path/path_text.h"

std::wstring GetFolderOfPath(const std::wstring& path)
{
    const std::size_t sep = path.rfind(ENGINE_PATH_SEP);
    // The separator is kept in the folder, so "a/b.png" with "/" as separator gives "a/".
    return sep == std::wstring::npos ? path : path.substr(0, sep + 1);
}

std::wstring GetFileTitle(const std::wstring& path)
{
    const std::size_t sep = path.rfind(ENGINE_PATH_SEP);
    // A bare file name gives an empty title here, while GetPathTitle takes it from the start of
    // the text.
    if (sep == std::wstring::npos)
        return {};
    const std::size_t dot = FindExtensionDot(path);
    // A length of npos reads to the end when there is no dot. With "/a/b.png", sep is 2 and dot is
    // 4, so the length is 4-2-1=1 and the result is "b".
    return path.substr(sep + 1, dot == std::wstring::npos ? dot : dot - sep - 1);
}

std::wstring GetFileExt(const std::wstring& path)
{
    const std::size_t dot = FindExtensionDot(path);
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
}

std::wstring GetPathTitle(const std::wstring& path)
{
    const std::size_t sep = path.rfind(ENGINE_PATH_SEP);
    const std::size_t start = sep == std::wstring::npos ? 0 : sep + 1;
    const std::size_t dot = FindExtensionDot(path);
    const std::size_t end = dot == std::wstring::npos ? path.size() : dot;
    return path.substr(start, end - start);
}

std::wstring JoinFolder(const std::wstring& folder, const std::wstring& name)
{
    // Appending only when the folder lacks a trailing separator keeps it from being doubled.
    if (!folder.empty() && folder.back() == ENGINE_PATH_SEP)
        return folder + name;
    return folder + ENGINE_PATH_SEP + name;
}
