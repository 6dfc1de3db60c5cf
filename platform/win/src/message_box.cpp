/*
 * MessageBoxW either records the box while recording is on, or shows it as an X11 window, falling
 * back to standard error without a display. Every path returns IDOK.
 */
#include "win/message_box.h"
#include "message_box_x11.h"

#include <cstdio>
#include <mutex>
#include <optional>

#include "win/ui.h"
#include "win/utf8.h"

namespace {

struct Recorder {
    std::mutex lock;
    // Engaged only between StartMessageBoxRecording and StopMessageBoxRecording.
    std::optional<std::vector<win::MessageBoxRecord>> boxes;
};

Recorder& TheRecorder()
{
    static Recorder* recorder = new Recorder;
    return *recorder;
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::wstring body = text != nullptr ? text : L"";
    const std::wstring title = caption != nullptr ? caption : L"";
    {
        Recorder& recorder = TheRecorder();
        std::lock_guard guard(recorder.lock);
        if (recorder.boxes) {
            recorder.boxes->push_back({owner, body, title, type});
            return IDOK;
        }
    }
    // Shown after the recorder lock is released, since the box runs a message loop that may
    // dispatch code showing another box.
    if (!win::detail::ShowX11MessageBox(body, title, (type & (MB_SYSTEMMODAL | MB_TOPMOST)) != 0)) {
        // No display: the user still learns why the program stops.
        std::fprintf(stderr, "%s: %s\n", win::ToUtf8(title).c_str(), win::ToUtf8(body).c_str());
        std::fflush(stderr);
    }
    return IDOK;
}

namespace win {

void StartMessageBoxRecording()
{
    Recorder& recorder = TheRecorder();
    std::lock_guard guard(recorder.lock);
    // Starting again discards records not yet collected.
    recorder.boxes.emplace();
}

std::vector<MessageBoxRecord> StopMessageBoxRecording()
{
    Recorder& recorder = TheRecorder();
    std::lock_guard guard(recorder.lock);
    // Without recording on, this returns an empty list.
    std::vector<MessageBoxRecord> boxes = recorder.boxes.value_or(std::vector<MessageBoxRecord>{});
    recorder.boxes.reset();
    return boxes;
}

} // namespace win
