#pragma once
// The outcome of one conversion or analysis, handed to the UI thread.

#include <cstdint>
#include <string>

#include "win/messages.h"

// wParam: a CImgTaskResult that the receiver owns and deletes; lParam 0. Sent.
inline constexpr UINT WM_IMG_CONVERT_RESULT = WM_USER + 203;

// Status values.
inline constexpr int IMG_RESULT_READABLE = 0;   // analysis: the file can be read
inline constexpr int IMG_RESULT_UNREADABLE = 1; // analysis: it cannot
inline constexpr int IMG_RESULT_CONVERTED = 2;
inline constexpr int IMG_RESULT_FAILED = 3;

class CImgTaskResult {
public:
    virtual ~CImgTaskResult() = default;

    std::wstring m_sourcePath;
    std::wstring m_outputPath;
    int m_cancelled = 0;
    int m_status = IMG_RESULT_FAILED;
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    std::wstring m_sizeText;
    std::wstring m_dimensionText;
    std::wstring m_errorText;
};

// Sends a result to its window and waits until it is handled; the window
// then owns it. A result for a window that is gone is freed here.
void SendTaskResult(HWND window, UINT message, CImgTaskResult* result, LPARAM lParam);
