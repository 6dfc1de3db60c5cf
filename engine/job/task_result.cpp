#include "job/task_result.h"

#include "win/message_loop.h"

void SendTaskResult(HWND window, UINT message, std::unique_ptr<CImgTaskResult> result, LPARAM lParam)
{
    // The slot lives on this stack: the send does not return before the
    // handler has finished with it, or before the window has gone without
    // ever seeing it.
    SendMessageW(window, message, reinterpret_cast<WPARAM>(&result), lParam);
    // Not taken: still ours, freed as `result` leaves scope.
}

std::unique_ptr<CImgTaskResult> TakeTaskResult(WPARAM wParam)
{
    auto* slot = reinterpret_cast<std::unique_ptr<CImgTaskResult>*>(wParam);
    return slot != nullptr ? std::move(*slot) : nullptr;
}
