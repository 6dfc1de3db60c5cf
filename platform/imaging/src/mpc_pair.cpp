#include "mpc_pair.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "file_io.h"
#include "magick_env.h"
#include "magick_io.h"
#include "progress_relay.h"

namespace imaging {

namespace {

// A unique "magick-XXXXXX" file in the temporary folder, or "" with a reason.
std::string TempName(std::string& reason) {
    const std::string dir = TempDir();
    // MagickCore reads this name: it must hold nothing it would interpret.
    if (dir.find_first_of("%[]:") != std::string::npos) {
        reason = "cannot be handled: the temporary folder's name holds special characters";
        return "";
    }
    std::string path = dir + "/magick-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        reason = std::string("cannot be handled: no temporary file (") + std::strerror(errno) + ")";
        return "";
    }
    close(fd);
    return path;
}

bool PutFile(const std::string& path, const std::vector<unsigned char>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

ImagePtr ReadMpcPair(const std::string& source, const std::vector<unsigned char>& header, bool ping,
                     ProgressRelay& relay, std::string& reason) {
    static const char kSignature[] = "id=MagickPixelCache";
    if (header.size() < sizeof kSignature - 1 || std::memcmp(header.data(), kSignature, sizeof kSignature - 1) != 0) {
        reason = "is not an MPC file";
        return nullptr;
    }
    std::vector<unsigned char> cache;
    if (!ReadWholeFile(MpcCachePath(source), cache, reason)) {
        reason = "cannot be read: its pixel file \"" + FileNameOf(MpcCachePath(source)) + "\" " + reason;
        return nullptr;
    }
    const std::string path = TempName(reason);
    if (path.empty())
        return nullptr;
    const std::string cachePath = path + ".cache";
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
        if (!image || exception->severity >= ErrorException) {
            reason = "cannot be read as MPC: " + ExceptionText(exception);
            image.reset();
        }
        DestroyExceptionInfo(exception);
        DestroyImageInfo(info);
    } else {
        reason = "cannot be read: the temporary folder is not writable";
    }
    unlink(path.c_str());
    unlink(cachePath.c_str());
    return image;
}

std::string MpcCachePath(const std::string& target) {
    const size_t slash = target.find_last_of('/');
    const size_t dot = target.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? target.substr(0, dot) : target) + ".cache";
}

bool WriteMpcPair(Image* image, ProgressRelay& relay, std::vector<unsigned char>& header,
                  std::vector<unsigned char>& cache, std::string& reason) {
    const std::string path = TempName(reason);
    if (path.empty())
        return false;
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
    std::string cachePath = path + ".cache";
    bool ok = written && !relay.Cancelled();
    if (!written)
        reason = "cannot be written as MPC: " + ExceptionText(&image->exception);
    else if (!ok)
        reason = "was cancelled";
    if (ok && !ReadWholeFile(path, header, reason))
        ok = false;
    if (ok && !ReadWholeFile(cachePath, cache, reason))
        ok = false;
    unlink(path.c_str());
    unlink(cachePath.c_str());
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    return ok;
}

bool WriteMpcCache(const std::string& target, const std::vector<unsigned char>& cache, ProgressRelay& relay,
                   std::string& reason) {
    const std::string path = MpcCachePath(target);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = errno == EEXIST ? "cannot be written: its pixel file \"" + FileNameOf(path) + "\" already exists"
                                 : "cannot be written: its pixel file cannot be created (" +
                                       std::string(std::strerror(errno)) + ")";
        return false;
    }
    close(fd);
    if (!WriteWholeFile(path, cache.data(), cache.size(), relay, reason)) {
        unlink(path.c_str());
        return false;
    }
    return true;
}

void RemoveMpcCache(const std::string& target) { unlink(MpcCachePath(target).c_str()); }

} // namespace imaging
