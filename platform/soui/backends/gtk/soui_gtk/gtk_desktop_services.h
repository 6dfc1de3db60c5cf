#pragma once
// Desktop services on GTK 3: the GTK file and folder choosers, the clipboard,
// and xdg-open for folders and addresses.

#include <string>
#include <vector>

#include "soui/desktop_services.h"

namespace SOUI {

class SGtkBackend;

class SGtkDesktopServices : public IDesktopServices {
public:
    // `backend` gives the choosers their owner window; may be null.
    explicit SGtkDesktopServices(const SGtkBackend* backend) : m_backend(backend) {}

    std::optional<std::vector<std::wstring>>
    ChooseFiles(HWND owner, const std::wstring& title, const std::vector<FileFilter>& filters, bool multiple) override;
    std::optional<std::vector<std::wstring>> ChooseFolders(HWND owner, const std::wstring& title,
                                                           const std::wstring& startFolder, bool multiple) override;
    bool SetClipboardText(const std::wstring& text) override;
    std::optional<std::wstring> GetClipboardText() override;
    bool OpenInDesktop(const std::wstring& target) override;

private:
    const SGtkBackend* m_backend;
};

// A file-name pattern ("*.heic") that matches whatever the case of the
// letters ("IMG_0001.HEIC"), as the patterns of file dialogs do on the desktop
// they were written for; bracket expressions and escapes are kept as they are.
std::string CaseInsensitivePattern(const std::wstring& pattern);

// The argument vector that opens `target` with the desktop's program: the
// target is one argument, never read by a shell nor taken as an option.
std::vector<std::string> OpenCommand(const std::wstring& target);

} // namespace SOUI
