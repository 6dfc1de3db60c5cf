/*
 * Runs the update check and, only when it reports true, posts a close to the host; a start-up
 * check first posts WM_UPDATE_LAUNCHED.
 */
#include "caption/update_launch.h"

#include "caption/caption_messages.h"
#include "config/service_settings.h"
#include "soui/backend.h"
#include "update/check_update.h"
#include "win/message_loop.h"

bool LaunchUpdateAndClose(HWND host, bool manual)
{
    if (!CheckUpdate(SOUI::HWND_DESKTOP_SENTINEL, GetServiceSettings().appBaseUrl, manual))
        return false;
    if (!manual)
        PostMessageW(host, WM_UPDATE_LAUNCHED, 0, 0);
    PostMessageW(host, WM_CLOSE, 0, 0);
    return true;
}
