// Linked into a second build of the conversion child, it stands for a file
// system without unnamed files (O_TMPFILE), as FAT or some network mounts
// are: the library must fall back to a hidden temporary name.

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    using Next = int (*)(int, const char*, int, ...);
    static const auto next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "openat"));
    return next(folder, path, flags, mode);
}
