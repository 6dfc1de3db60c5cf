// A HEIF photo measured from its file: the scan for the coded data at the
// top level, and libheif's reading of the boxes with large reads within the
// coded data answered without the file.

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "file_io.h"
#include "fuzz_support.h"
#include "heif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartLibrary();
    // The measurement reads an open file, never bytes in memory.
    static const std::string path = fuzz::Scratch() + "/measured.heic";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    const bool written = write(fd, data, size) == ssize_t(size);
    close(fd);
    imaging::InputFile file;
    if (!written || file.Open(path))
        return 0;
    imaging::Picture picture;
    (void)imaging::PingHeif(file, picture);
    return 0;
}
