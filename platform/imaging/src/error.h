#pragma once
// What every decoder, writer and file step returns, in the manner of
// libheif's heif_error: a code to act on and a reason in plain words. The
// reason ends a sentence whose subject is a file ("cannot be read as PNG:
// ..."); a step that works on a path names that file, otherwise the
// conversion names the one it is working on.

#include <string>

#include "imaging/img_convert.h"

namespace imaging {

using ErrorCode = ImgErrorCode;

// The code and subcode a library gave a failure, kept where the error goes
// back to that library and its texts are made from them (libheif's
// heif_error). Both zero: none kept.
struct LibraryCode {
    int code = 0;
    int subcode = 0;
};

class [[nodiscard]] Error {
public:
    // Success.
    Error() = default;
    // An empty reason gets the plain one of its code.
    Error(ErrorCode code, std::string reason, std::string file = {});
    // With the failing library's own code (see LibraryCode).
    Error(ErrorCode code, std::string reason, LibraryCode library);
    // "was cancelled", with `when` ("before it was read") after it.
    static Error Cancelled(const std::string& when = {});

    // True when it holds a failure, as std::error_code.
    explicit operator bool() const { return m_code != ErrorCode::Ok; }
    ErrorCode Code() const { return m_code; }
    const std::string& Reason() const { return m_reason; }
    // The path the reason is about, when the failed step knew it.
    const std::string& File() const { return m_file; }
    const LibraryCode& Library() const { return m_library; }
    // The text for the user: the file's name (File(), else `file`, else
    // "The picture"), then the reason. Empty only on success.
    std::string Message(const std::string& file) const;

private:
    ErrorCode m_code = ErrorCode::Ok;
    std::string m_reason;
    std::string m_file;
    LibraryCode m_library;
};

} // namespace imaging
