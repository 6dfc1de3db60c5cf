#pragma once
// The note a resumable download keeps beside its partial file ("<file>.resume"):
// which address it came from (as a digest, so no token in the address is
// stored), the validator the server gave the file (ETag or Last-Modified),
// the file's full size and which file on disk holds the partial bytes. A
// partial file is continued only when all of it still matches, so bytes are
// never appended to a file this client did not write. The record is the
// user's own and writable by nobody else, since anyone may put a file at its
// name in a folder others can write.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace http_support {

struct ResumeRecord {
    std::string address; // digest of the address
    std::string validator;
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

std::string ResumeRecordPath(const std::string& localPath);
std::string AddressDigest(const std::string& address);

// False when there is no record, or it does not count: a link, not a regular
// file, not the user's own, writable by others, or not one of ours.
bool ReadResumeRecord(const std::string& localPath, ResumeRecord& record);
// Writes the record; an existing file of that name is replaced only when it is
// a record itself.
bool WriteResumeRecord(const std::string& localPath, const ResumeRecord& record);
bool HasResumeRecord(const std::string& localPath);
// Removes the record when there is one.
void RemoveResumeRecord(const std::string& localPath);

} // namespace http_support
