/*
 * Lexical helpers over native paths in which '/' is the only separator, so the slash normalizers
 * change nothing. GetFullPath builds the absolute form against getcwd. SplitPathEx splits that
 * form and asks IsDirectory whether the whole path is a folder. FindExtensionDot holds the
 * extension rule shared by SplitPathEx, GetPathExtension and, through the split,
 * ReplaceFileExtension. A comparison key differs from its path only by one trailing separator.
 */
#include "path/path_text.h"

#include <unistd.h>

#include <vector>

#include "path/file_tests.h"
#include "path/path_separator.h"
#include "text/convert.h"
#include "text/trim_split.h"

namespace {

constexpr std::size_t kMaxNamePart = 255;

bool CurrentFolder(std::wstring& out)
{
    // getcwd fails rather than truncating when the folder needs more than kMaxPath characters plus
    // the NUL.
    std::vector<char> buffer(kMaxPath + 1);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return false;
    out = Utf8ToUnicode(std::string(buffer.data()));
    return !out.empty();
}

} // namespace

void NormalizePathSlashes(std::wstring&) {}

bool NormalizePath(std::wstring& path)
{
    NormalizePathSlashes(path);
    return true;
}

std::wstring ToForwardSlashes(const std::wstring& path) { return path; }

void AddSlash(std::wstring& path)
{
    if (!path.empty() && path.back() != kPathSeparator)
        path.push_back(kPathSeparator);
}

void AddBackslash(std::wstring& path)
{
    AddSlash(path);
    NormalizePathSlashes(path);
}

std::wstring RemoveTrailingSlash(const std::wstring& path)
{
    if (!path.empty() && path.back() == kPathSeparator)
        return path.substr(0, path.size() - 1);
    return path;
}

void NormalizePathKey(std::wstring& path)
{
    NormalizePathSlashes(path);
    if (path.size() > 1 && path.back() == kPathSeparator)
        path.pop_back();
}

std::wstring NormalizePathKey(const std::wstring& path)
{
    std::wstring key = path;
    NormalizePathKey(key);
    return key;
}

bool IsSamePath(const std::wstring& a, const std::wstring& b)
{
    const std::wstring ka = NormalizePathKey(a);
    const std::wstring kb = NormalizePathKey(b);
    // Two empty paths compare as different, so an unknown path never matches another.
    return !ka.empty() && !kb.empty() && ka == kb;
}

bool GetFullPath(const wchar_t* path, std::wstring& out)
{
    out.clear();
    if (path == nullptr || *path == 0)
        return false;
    std::wstring text = path;
    // A path that does not start with '/' is relative and gets the current folder in front.
    if (text[0] != kPathSeparator) {
        std::wstring cwd;
        if (!CurrentFolder(cwd))
            return false;
        text = cwd + kPathSeparatorText + text;
    }
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    // The <= lets the piece after the final separator be read; start passes the end once end + 1
    // exceeds the size.
    while (start <= text.size()) {
        std::size_t end = text.find(kPathSeparator, start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring part = text.substr(start, end - start);
        if (part == L"..") {
            // A ".." above the root is dropped: "/../a" gives "/a".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::wstring full;
    for (const auto& part : parts)
        full += kPathSeparatorText + part;
    // Example, with current folder "/home/u": "a/./b/../c/" gives parts home, u, a and c, and the
    // result "/home/u/a/c/", whose trailing separator is copied from the input.
    if (full.empty())
        full = kPathSeparatorText;
    else if (text.back() == kPathSeparator)
        full.push_back(kPathSeparator);
    if (full.size() > kMaxPath)
        return false;
    out = std::move(full);
    return true;
}

bool SplitPathEx(const wchar_t* path, std::wstring& drive, std::wstring& folder, std::wstring& title, std::wstring& ext,
                 std::wstring& lastFolder, std::wstring& folderPath)
{
    drive.clear();
    folder.clear();
    title.clear();
    ext.clear();
    lastFolder.clear();
    folderPath.clear();

    std::wstring full;
    // The result is unchecked: on failure full stays empty, and every part comes back empty with
    // true.
    if (path != nullptr)
        GetFullPath(path, full);
    // A folder gets a trailing separator, so its whole name falls in dir while title and ext stay
    // empty.
    if (IsDirectory(full))
        AddBackslash(full);

    const std::size_t slash = full.rfind(kPathSeparator);
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const std::wstring dir = full.substr(0, nameStart);
    const std::size_t dot = FindExtensionDot(full);
    // Example: "/photos/2023/x.jpg" has nameStart 13 and dot 14, giving the title "x" and the
    // extension ".jpg".
    const std::wstring splitTitle = full.substr(nameStart, dot == std::wstring::npos ? dot : dot - nameStart);
    const std::wstring splitExt = dot == std::wstring::npos ? std::wstring() : full.substr(dot);
    if (splitTitle.size() > kMaxNamePart || splitExt.size() > kMaxNamePart || dir.size() > kMaxPath)
        return false;

    // The root plays the part of the drive: "/photos/2023/x.jpg" splits into
    // "/", "photos/2023/", "x", ".jpg".
    if (!dir.empty() && dir[0] == kPathSeparator)
        drive = kPathSeparatorText;
    folder = dir.substr(drive.size());
    AddBackslash(folder);
    title = splitTitle;
    ext = splitExt;

    if (!folder.empty()) {
        std::vector<std::wstring> pieces;
        // For "photos/2023/", the pieces end with an empty one after the last separator, so the
        // loop walks back to "2023".
        SplitW(folder, kPathSeparatorText, pieces);
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            if (!it->empty()) {
                lastFolder = *it;
                break;
            }
        }
    }
    folderPath = drive + folder;
    return true;
}

std::wstring GetPathFileName(const std::wstring& path)
{
    if (path.size() < 2)
        return path;
    // Searching from size() - 2 skips a trailing separator, which is how "dir/" keeps it.
    const std::size_t slash = path.rfind(kPathSeparator, path.size() - 2);
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::size_t FindExtensionDot(const std::wstring& path)
{
    const std::size_t sep = path.rfind(kPathSeparator);
    const std::size_t nameStart = sep == std::wstring::npos ? 0 : sep + 1;
    const std::size_t dot = path.rfind(L'.');
    // Not after the name's first character: a folder's dot, or a hidden name's.
    if (dot == std::wstring::npos || dot <= nameStart)
        return std::wstring::npos;
    // In "..", the last dot lies after the name's first character, so the first test alone would
    // give it an extension.
    if (path.compare(nameStart, std::wstring::npos, L"..") == 0)
        return std::wstring::npos;
    return dot;
}

std::wstring GetPathExtension(const std::wstring& path)
{
    const std::size_t dot = FindExtensionDot(path);
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot);
}

std::wstring ReplaceFileExtension(const std::wstring& path, const std::wstring& tail)
{
    std::wstring drive, folder, title, ext, lastFolder, folderPath;
    if (!SplitPathEx(path.c_str(), drive, folder, title, ext, lastFolder, folderPath))
        return {};
    // The split works on the full path, so a relative "x.jpg" in "/w" with the tail ".png" becomes
    // "/w/x.png".
    return folderPath + title + tail;
}

bool RemoveFileSpec(std::wstring& path)
{
    if (path.empty())
        return false;
    const std::size_t slash = path.rfind(kPathSeparator);
    if (slash == std::wstring::npos) {
        path.clear();
        return true;
    }
    if (slash == 0) {
        if (path.size() == 1)
            return false;
        // A name directly under the root leaves "/".
        path.resize(1);
        return true;
    }
    // The path is cut at the last separator only: "/a/b" gives "/a", while "/a/b/" gives "/a/b".
    path.resize(slash);
    return true;
}

std::wstring GetFileFolder(const std::wstring& path)
{
    std::wstring copy = path;
    NormalizePathSlashes(copy);
    if (IsDirectory(copy) || copy.size() < 4)
        return copy;
    if (!RemoveFileSpec(copy))
        return {};
    AddBackslash(copy);
    return copy;
}
