#pragma once
// Desktop services for tests: choosers answer "cancelled", the clipboard is
// in memory, and what the program asks the desktop to open is recorded.

#include <optional>
#include <string>
#include <vector>

#include "soui/desktop_services.h"

class RecordingDesktop : public SOUI::IDesktopServices {
public:
    std::optional<std::vector<std::wstring>> ChooseFiles(HWND, const std::wstring&,
                                                         const std::vector<SOUI::FileFilter>&, bool) override
    {
        return std::nullopt;
    }
    std::optional<std::vector<std::wstring>> ChooseFolders(HWND, const std::wstring&, const std::wstring&,
                                                           bool) override
    {
        return std::nullopt;
    }
    bool SetClipboardText(const std::wstring& text) override
    {
        clipboard = text;
        return true;
    }
    std::optional<std::wstring> GetClipboardText() override { return clipboard; }
    bool OpenInDesktop(const std::wstring& target) override
    {
        opened.push_back(target);
        return true;
    }

    std::vector<std::wstring> opened;
    std::optional<std::wstring> clipboard;
};
