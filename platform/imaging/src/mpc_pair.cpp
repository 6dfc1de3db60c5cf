/*
 * Moves MPC pictures between memory and disk through MagickCore, which reads and writes MPC only
 * by name, as a header file plus a ".cache" pixel file. Reading copies the header and the pixel
 * file's bytes into a fresh temporary pair, lets MagickCore read it, copies the pixels out and
 * deletes both files. Writing lets MagickCore write into a fresh pair and reads both files back
 * into buffers. WriteMpcFiles then puts those buffers at the user's target, pixel file first.
 * TempPair makes every temporary pair, with mkstemp for the header and an exclusive create for the
 * matching cache name.
 */
#include "mpc_pair.h"

#include <fcntl.h>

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

// Creates only a name nobody has taken, never through a link.
int CreateNew(const std::string& path)
{
    // O_EXCL fails with EEXIST when the name exists, O_NOFOLLOW refuses a symbolic link as the
    // last component, and 0600 keeps the file to its owner.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// A unique pair "magick-XXXXXX" and "magick-XXXXXX.cache", both new files of
// ours in the temporary folder, open in `fds`; a failure has `code`.
Error TempPair(ErrorCode code, std::string& path, int fds[2])
{
    const std::string dir = TempDir();
    if (dir.empty())
        return Error(code, "cannot be handled: there is no private temporary folder");
    // MagickCore reads this name: it must hold nothing it would interpret.
    if (dir.find_first_of("%[]:") != std::string::npos)
        return Error(code, "cannot be handled: the temporary folder's name holds special characters");
    // When another file already has the ".cache" name, the header file just made is removed and a
    // new name is tried; any other error ends the attempt.
    for (;;) {
        path = dir + "/magick-XXXXXX";
        // mkstemp replaces the XXXXXX in place, inside `path`'s own buffer.
        fds[0] = mkstemp(path.data());
        if (fds[0] < 0)
            return Error(code, std::string("cannot be handled: no temporary file (") + std::strerror(errno) + ")");
        fds[1] = CreateNew(path + ".cache");
        if (fds[1] >= 0)
            return {};
        const int error = errno;
        close(fds[0]);
        unlink(path.c_str());
        if (error != EEXIST)
            return Error(code, std::string("cannot be handled: no temporary file (") + std::strerror(error) + ")");
    }
}

bool PutFile(int fd, const std::vector<unsigned char>& data)
{
    size_t done = 0;
    while (done < data.size()) {
        // Writes can be partial, so the loop continues from `done`; EINTR retries, and any other
        // failure or a zero-byte write stops it.
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // The descriptor is closed on every path. Success needs both a clean close and every byte
    // written, so empty data only closes the file.
    return close(fd) == 0 && done == data.size();
}

} // namespace

Error ReadMpcPair(const std::string& source, const std::vector<unsigned char>& header, bool ping, ProgressRelay& relay,
                  Picture& picture)
{
    static const char kSignature[] = "id=MagickPixelCache";
    // Compares the signature without its terminating zero.
    if (header.size() < sizeof kSignature - 1 || std::memcmp(header.data(), kSignature, sizeof kSignature - 1) != 0)
        return Error(ErrorCode::Unreadable, "is not an MPC file");
    std::vector<unsigned char> cache;
    // The file chosen is there but incomplete without its pixel file.
    if (Error error = ReadWholeFile(MpcCachePath(source), cache))
        return Error(error.Code() == ErrorCode::Missing ? ErrorCode::Unreadable : error.Code(),
                     "cannot be read: its pixel file \"" + FileNameOf(MpcCachePath(source)) + "\" " + error.Reason());
    std::string path;
    int fds[2];
    if (Error error = TempPair(ErrorCode::Unreadable, path, fds))
        return error;
    const std::string cachePath = path + ".cache";
    Error error;
    ImagePtr image;
    // Computed before the condition, so both PutFile calls run and close their descriptors even
    // when one of them fails.
    const bool headerPut = PutFile(fds[0], header);
    if (PutFile(fds[1], cache) && headerPut) {
        ImageInfo* info = AcquireImageInfo();
        ExceptionInfo* exception = AcquireExceptionInfo();
        // The "MPC:" prefix makes MagickCore use its MPC coder whatever the name looks like.
        std::snprintf(info->filename, sizeof info->filename, "MPC:%s", path.c_str());
        SetImageInfoProgressMonitor(info, &ProgressRelay::MagickHook, &relay);
        const PixelFileScope pixelFile;
        image.reset(ping ? PingImage(info, exception) : ::ReadImage(info, exception));
        if (image && !ping) {
            // Detach the pixels from the temporary cache file before it goes.
            RectangleInfo all = {image->columns, image->rows, 0, 0};
            // Excerpting the full rectangle gives an image whose pixels no longer depend on the
            // cache file that is about to be unlinked.
            image.reset(ExcerptImage(image.get(), &all, exception));
        }
        if (!image || exception->severity >= ErrorException)
            error = Error(ErrorCode::Unreadable, "cannot be read as MPC: " + ExceptionText(exception));
        DestroyExceptionInfo(exception);
        DestroyImageInfo(info);
    } else {
        error = Error(ErrorCode::Unreadable, "cannot be read: the temporary folder is not writable");
    }
    // Both temporary files are removed on every path once TempPair has succeeded.
    unlink(path.c_str());
    unlink(cachePath.c_str());
    if (error)
        return error;
    // `image` is non-null here, because a null image set `error` above.
    picture.width = image->columns;
    picture.height = image->rows;
    picture.depth = static_cast<unsigned>(image->depth);
    picture.image = std::move(image);
    return {};
}

std::string MpcCachePath(const std::string& target)
{
    const size_t slash = target.find_last_of('/');
    const size_t dot = target.find_last_of('.');
    // The dot counts only after the first character of the last component: "photo.mpc" gives
    // "photo.cache", "/a/.hidden" gives "/a/.hidden.cache" and "dir.d/photo" gives
    // "dir.d/photo.cache".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? target.substr(0, dot) : target) + ".cache";
}

Error WriteMpcPair(Image* image, ProgressRelay& relay, std::vector<unsigned char>& header,
                   std::vector<unsigned char>& cache)
{
    std::string path;
    int fds[2];
    if (Error error = TempPair(ErrorCode::CannotWrite, path, fds))
        return error;
    // MagickCore writes both files again by name; they stay ours.
    close(fds[0]);
    close(fds[1]);
    ImageInfo* info = AcquireImageInfo();
    ExceptionInfo* exception = AcquireExceptionInfo();
    std::snprintf(info->filename, sizeof info->filename, "MPC:%s", path.c_str());
    std::snprintf(image->filename, sizeof image->filename, "MPC:%s", path.c_str());
    // With adjoin off and `next` detached, only this frame is written; `next` is put back right
    // after the write.
    info->adjoin = MagickFalse;
    Image* next = image->next;
    image->next = nullptr;
    SetImageProgressMonitor(image, &ProgressRelay::MagickHook, &relay);
    const PixelFileScope pixelFile;
    // Both the return value and the exception's severity must show success.
    const bool written = ::WriteImage(info, image) != MagickFalse && image->exception.severity < ErrorException;
    image->next = next;
    const std::string cachePath = path + ".cache";
    Error error;
    if (!written)
        error = Error(ErrorCode::CannotWrite, "cannot be written as MPC: " + ExceptionText(&image->exception));
    else if (relay.Cancelled())
        error = Error::Cancelled();
    if (!error) {
        // The pixel file is read only if the header was read.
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
                    const std::vector<unsigned char>& cache, ProgressRelay& relay, unsigned mode)
{
    const std::string cachePath = MpcCachePath(target);
    // The pixel file belongs to the output the user named; a cancellation stays the source's.
    auto pixelFileError = [&](const Error& error) {
        return error.Code() == ErrorCode::Cancelled
                   ? error
                   : Error(error.Code(),
                           "cannot be written: its pixel file \"" + FileNameOf(cachePath) + "\" " + error.Reason(),
                           target);
    };
    OutputFile cacheFile, headerFile;
    // As the header states, the pixel file must not go over an existing file of that name, while
    // the header replaces `target`.
    Error error = cacheFile.Open(cachePath, Placement::Create, mode, &relay);
    if (!error)
        error = WriteAll(cacheFile, cache.data(), cache.size(), relay);
    if (!error)
        error = cacheFile.Flush();
    if (error)
        return pixelFileError(error);
    // The header is attempted only after the pixel file is completely written and flushed.
    if (!(error = headerFile.Open(target, Placement::Replace, mode, &relay)))
        error = WriteAll(headerFile, header.data(), header.size(), relay);
    if (!error)
        error = headerFile.Flush();
    if (error)
        return error;
    // The pixel file first: a header without its pixels would look like a result.
    if (Error placed = cacheFile.Place())
        return pixelFileError(placed);
    if (Error placed = headerFile.Place()) {
        // A header that cannot be placed leaves no lone pixel file behind it.
        unlink(cachePath.c_str());
        return placed;
    }
    return {};
}

} // namespace imaging
