/*
 * Builds Error values, filling an empty reason with its code's plain wording, and turns them into
 * the user's text: the file's name (the error's own, else the caller's), then the reason.
 */
#include "error.h"

#include "file_io.h"

namespace imaging {
namespace {

const char* PlainReason(ErrorCode code)
{
    switch (code) {
    case ErrorCode::Ok:
        return "";
    case ErrorCode::Cancelled:
        return "was cancelled";
    case ErrorCode::Unreadable:
        return "cannot be read";
    case ErrorCode::Unsupported:
        return "is not in a format that can be converted";
    case ErrorCode::TooLarge:
        return "is too large";
    case ErrorCode::CannotWrite:
        return "cannot be written";
    case ErrorCode::InvalidArgument:
        return "cannot be processed";
    case ErrorCode::Missing:
        return "does not exist";
    }
    // Reached for any code value that none of the cases above names.
    return "cannot be processed";
}

} // namespace

Error::Error(ErrorCode code, std::string reason, std::string file)
    : m_code(code), m_reason(std::move(reason)), m_file(std::move(file))
{
    if (m_reason.empty())
        m_reason = PlainReason(code);
}

Error::Error(ErrorCode code, std::string reason, LibraryCode library) : Error(code, std::move(reason))
{
    m_library = library;
}

Error Error::Cancelled(const std::string& when)
{
    const std::string plain = PlainReason(ErrorCode::Cancelled);
    // An empty `when` gives just "was cancelled", and "before it was read" gives "was cancelled
    // before it was read".
    return Error(ErrorCode::Cancelled, when.empty() ? plain : plain + " " + when);
}

std::string Error::Message(const std::string& file) const
{
    if (m_code == ErrorCode::Ok)
        return "";
    // The error's own file wins over the caller's; with neither, the sentence starts with "The
    // picture" instead of a file name.
    const std::string& path = m_file.empty() ? file : m_file;
    return (path.empty() ? std::string("The picture") : FileNameOf(path)) + " " + m_reason;
}

} // namespace imaging
