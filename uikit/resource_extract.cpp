/*
 * Loads a named resource from the application object and writes it to a file through GLib's
 * consistent file replacement, with 0666 as the file mode.
 */
#include "uikit/resource_extract.h"

#include <glib.h>

#include "soui/app.h"
#include "text/convert.h"

bool ExtractResourceToFile(const std::wstring& type, const std::wstring& name, const std::wstring& target)
{
    const SOUI::SApplication* app = SOUI::SApplication::getSingletonPtr();
    std::string bytes;
    // Any empty argument fails before loading; type "PNG" and name "logo" ask for "PNG:logo".
    if (app == nullptr || type.empty() || name.empty() || target.empty() ||
        !app->LoadRawBuffer(type + L":" + name, bytes))
        return false;
    // Written whole to a temporary file and renamed over the target.
    return g_file_set_contents_full(UnicodeToUtf8(target).c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                                    G_FILE_SET_CONTENTS_CONSISTENT, 0666, nullptr) == TRUE;
}
