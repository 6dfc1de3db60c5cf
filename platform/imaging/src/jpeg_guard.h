#pragma once
// libjpeg ends a failed call through the error manager's exit, which must
// not return. Ours (and, when asked, its first warning) jumps back into
// JpegGuard::Run: between the two lie only libjpeg's own frames and the
// step handed to Run, which owns no C++ object (a jump skips destructors),
// and the failure comes back as false. Every object with a destructor lives
// outside Run.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace imaging {

class JpegGuard {
public:
    JpegGuard()
    {
        jpeg_std_error(&m_errors.base);
        m_errors.base.error_exit = OnError;
        m_errors.base.emit_message = OnMessage;
    }
    JpegGuard(const JpegGuard&) = delete;
    JpegGuard& operator=(const JpegGuard&) = delete;

    // The error manager for a compressor's or decompressor's `err`.
    jpeg_error_mgr* Manager() { return &m_errors.base; }
    // Runs `step(info)`: false when libjpeg failed in it.
    template <class Info, class Step>
    bool Run(Info* info, const Step& step)
    {
        if (setjmp(m_errors.jump))
            return false;
        step(info);
        return true;
    }
    // libjpeg's text for the last failure.
    const char* Message() const { return m_errors.message; }
    // Complaints about the data (a damaged file) so far.
    int Warnings() const { return m_errors.warnings; }
    // From now on the first complaint fails the step under way, as an error
    // does: a reader that refuses a damaged file anyway does not decode the
    // rest of it (libjpeg goes on with blank rows to the size the header
    // claims).
    void FailOnWarning() { m_errors.failOnWarning = true; }

private:
    struct Errors {
        jpeg_error_mgr base; // first: libjpeg's `err` points here
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
        int warnings;
        bool failOnWarning;
    };

    static void OnError(j_common_ptr info)
    {
        auto* errors = reinterpret_cast<Errors*>(info->err);
        errors->base.format_message(info, errors->message);
        std::longjmp(errors->jump, 1);
    }
    // Level -1 is a complaint about the data; higher levels are traces.
    static void OnMessage(j_common_ptr info, int level)
    {
        if (level >= 0)
            return;
        auto* errors = reinterpret_cast<Errors*>(info->err);
        ++errors->warnings;
        if (errors->failOnWarning)
            OnError(info);
    }

    Errors m_errors{};
};

} // namespace imaging
