#include "mpc_pair.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "file_io.h"
#include "magick_env.h"
#include "magick_io.h"
#include "progress_relay.h"

namespace imaging {

namespace {

// A unique "magick-XXXXXX" file in the temporary folder; a failure has `code`.
Error TempName(ErrorCode code, std::string& path) {
    const std::string dir = TempDir();
    // MagickCore reads this name: it must hold nothing it would interpret.
    if (dir.find_first_of("%[]:") != std::string::npos)
        return Error(code, "cannot be handled: the temporary folder's name holds special characters");
    path = dir + "/magick-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return Error(code, std::string("cannot be handled: no temporary file (") + std::strerror(errno) + ")");
    close(fd);
    return {};
}

bool PutFile(const std::string& path, const std::vector<unsigned char>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

Error ReadMpcPair(const std::string& source, const std::vector<unsigned char>& header, bool ping,
                  ProgressRelay& relay, Picture& picture) {
    static const char kSignature[] = "id=MagickPixelCache";
    if (header.size() < sizeof kSignature - 1 || std::memcmp(header.data(), kSignature, sizeof kSignature - 1) != 0)
        return Error(ErrorCode::Unreadable, "is not an MPC file");
    std::vector<unsigned char> cache;
    if (Error error = ReadWholeFile(MpcCachePath(source), cache))
        return Error(error.Code(),
                     "cannot be read: its pixel file \"" + FileNameOf(MpcCachePath(source)) + "\" " + error.Reason());
    std::string path;
    if (Error error = TempName(ErrorCode::Unreadable, path))
        return error;
    const std::string cachePath = path + ".cache";
    Error error;
    ImagePtr image;
    if (PutFile(path, header) && PutFile(cachePath, cache)) {
        ImageInfo* info = AcquireImageInfo();
        ExceptionInfo* exception = AcquireExceptionInfo();
        std::snprintf(info->filename, sizeof info->filename, "MPC:%s", path.c_str());
        SetImageInfoProgressMonitor(info, &ProgressRelay::MagickHook, &relay);
        image.reset(ping ? PingImage(info, exception) : ::ReadImage(info, exception));
        if (image && !ping) {
            // Detach the pixels from the temporary cache file before it goes.
            RectangleInfo all = {image->columns, image->rows, 0, 0};
            image.reset(ExcerptImage(image.get(), &all, exception));
        }
        if (!image || exception->severity >= ErrorException)
            error = Error(ErrorCode::Unreadable, "cannot be read as MPC: " + ExceptionText(exception));
        DestroyExceptionInfo(exception);
        DestroyImageInfo(info);
    } else {
        error = Error(ErrorCode::Unreadable, "cannot be read: the temporary folder is not writable");
    }
    unlink(path.c_str());
    unlink(cachePath.c_str());
    if (error)
        return error;
    picture.width = image->columns;
    picture.height = image->rows;
    picture.depth = static_cast<unsigned>(image->depth);
    picture.image = std::move(image);
    return {};
}

std::string MpcCachePath(const std::string& target) {
    const size_t slash = target.find_last_of('/');
    const size_t dot = target.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? target.substr(0, dot) : target) + ".cache";
}

Error WriteMpcPair(Image* image, ProgressRelay& relay, std::vector<unsigned char>& header,
                   std::vector<unsigned char>& cache) {
    std::string path;
    if (Error error = TempName(ErrorCode::CannotWrite, path))
        return error;
    ImageInfo* info = AcquireImageInfo();
    ExceptionInfo* exception = AcquireExceptionInfo();
    std::snprintf(info->filename, sizeof info->filename, "MPC:%s", path.c_str());
    std::snprintf(image->filename, sizeof image->filename, "MPC:%s", path.c_str());
    info->adjoin = MagickFalse;
    Image* next = image->next;
    image->next = nullptr;
    SetImageProgressMonitor(image, &ProgressRelay::MagickHook, &relay);
    const bool written = ::WriteImage(info, image) != MagickFalse && image->exception.severity < ErrorException;
    image->next = next;
    const std::string cachePath = path + ".cache";
    Error error;
    if (!written)
        error = Error(ErrorCode::CannotWrite, "cannot be written as MPC: " + ExceptionText(&image->exception));
    else if (relay.Cancelled())
        error = Error::Cancelled();
    if (!error) {
        Error read = ReadWholeFile(path, header);
        if (!read)
            read = ReadWholeFile(cachePath, cache);
        // The temporary files are ours: the failure belongs to the conversion.
        if (read)
            error = Error(ErrorCode::CannotWrite, read.Reason());
    }
    unlink(path.c_str());
    unlink(cachePath.c_str());
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    return error;
}

Error WriteMpcFiles(const std::string& target, const std::vector<unsigned char>& header,
                    const std::vector<unsigned char>& cache, ProgressRelay& relay) {
    const std::string cachePath = MpcCachePath(target);
    // The pixel file belongs to the output the user named; a cancellation stays the source's.
    auto pixelFileError = [&](const Error& error) {
        return error.Code() == ErrorCode::Cancelled
                   ? error
                   : Error(error.Code(), "cannot be written: its pixel file \"" + FileNameOf(cachePath) + "\" " +
                                             error.Reason(), target);
    };
    OutputFile cacheFile, headerFile;
    Error error = cacheFile.Open(cachePath, Placement::Create);
    if (!error)
        error = WriteAll(cacheFile, cache.data(), cache.size(), relay);
    if (!error)
        error = cacheFile.Flush();
    if (error)
        return pixelFileError(error);
    if (!(error = headerFile.Open(target)))
        error = WriteAll(headerFile, header.data(), header.size(), relay);
    if (!error)
        error = headerFile.Flush();
    if (error)
        return error;
    // The pixel file first: a header without its pixels would look like a result.
    if (Error placed = cacheFile.Place())
        return pixelFileError(placed);
    if (Error placed = headerFile.Place()) {
        unlink(cachePath.c_str());
        return placed;
    }
    return {};
}

} // namespace imaging
