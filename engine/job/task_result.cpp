#include "job/task_result.h"

#include "win/message_loop.h"
#include "win/window.h"

void SendTaskResult(HWND window, UINT message, CImgTaskResult* result, LPARAM lParam)
{
    if (!IsWindow(window)) {
        delete result;
        return;
    }
    SendMessageW(window, message, reinterpret_cast<WPARAM>(result), lParam);
}
