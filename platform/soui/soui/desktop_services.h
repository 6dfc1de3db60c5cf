#pragma once
// What the program asks of the desktop besides windows: choosing files and
// folders, the clipboard's text, and opening a folder or address in the
// user's own programs. Behind an interface so tests can script the answers.

#include <optional>
#include <string>
#include <vector>

#include "soui/types.h"

namespace SOUI {

struct FileFilter {
    std::wstring name;                  // shown to the user, e.g. "Images"
    std::vector<std::wstring> patterns; // e.g. "*.heic", "*.jpg"
};

class IDesktopServices {
public:
    virtual ~IDesktopServices() = default;

    // Files to open (several when `multiple`); nullopt when the user cancelled.
    virtual std::optional<std::vector<std::wstring>>
    ChooseFiles(HWND owner, const std::wstring& title, const std::vector<FileFilter>& filters, bool multiple) = 0;
    // Folders (several when `multiple`), starting in `startFolder` when it is
    // not empty; nullopt when the user cancelled, an empty list when the user
    // confirmed without choosing one.
    virtual std::optional<std::vector<std::wstring>> ChooseFolders(HWND owner, const std::wstring& title,
                                                                   const std::wstring& startFolder, bool multiple) = 0;
    virtual bool SetClipboardText(const std::wstring& text) = 0;
    // nullopt when the clipboard holds no text.
    virtual std::optional<std::wstring> GetClipboardText() = 0;
    // Opens a folder, file or web address with the desktop's own program.
    virtual bool OpenInDesktop(const std::wstring& target) = 0;
};

// The services in use: those installed, else ones that answer "cancelled"
// and keep the clipboard in memory.
IDesktopServices& DesktopServices();
void SetDesktopServices(IDesktopServices* services);

// Local paths of a text/uri-list (what a file manager drops): comment lines
// and addresses that are not local files are left out.
std::vector<std::wstring> ParseUriList(const std::string& uriList);

} // namespace SOUI
