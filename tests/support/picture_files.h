#pragma once
// What a conversion left in a folder: each file, hidden ones too, and
// whether it holds a whole picture (a reservation or a cut file does not).

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace testsupport {

// The last `count` bytes of the file; fewer when it is shorter.
inline std::string FileTail(const std::filesystem::path& path, std::streamoff count)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return {};
    const std::streamoff take = size < count ? size : count;
    in.seekg(size - take);
    std::string tail(static_cast<size_t>(take), '\0');
    in.read(tail.data(), take);
    return tail;
}

// A JPEG file ends in its end-of-picture marker.
inline bool CompleteJpeg(const std::filesystem::path& path) { return FileTail(path, 2) == "\xFF\xD9"; }

// A PNG file ends in its IEND chunk (type, then its 4-byte check).
inline bool CompletePng(const std::filesystem::path& path)
{
    const std::string tail = FileTail(path, 12);
    return tail.size() == 12 && tail.compare(4, 4, "IEND") == 0;
}

// Every file in `folder` with whether `complete` finds it whole.
template <typename Complete>
std::map<std::string, bool> FolderPictures(const std::filesystem::path& folder, Complete complete)
{
    std::map<std::string, bool> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = complete(entry.path());
    return files;
}

} // namespace testsupport
