#pragma once
// The outcome of one conversion or analysis, handed to the UI thread.

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/img_convert.h"
#include "win/messages.h"

// wParam: the result in a hand-over slot (take it with TakeTaskResult);
// lParam 0. Sent.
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
    // Which queueing of the source this answers: a row queued again gets a
    // new one, and the answer of its earlier task is then out of date.
    std::uint64_t m_generation = 0;
    std::wstring m_outputPath;
    int m_cancelled = 0;
    int m_status = IMG_RESULT_FAILED;
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    std::wstring m_sizeText;
    std::wstring m_dimensionText;
    std::wstring m_errorText;
    // The imaging library's kind of failure (Ok when it did not fail there).
    ImgErrorCode m_errorCode = ImgErrorCode::Ok;
};

// Sends a result to its window and waits until it is handled. The wParam of
// the message is a slot that holds the result; a handler that takes it out
// (TakeTaskResult) owns it from then on. Whatever is still in the slot when
// the send returns - the window was gone, was destroyed while this thread
// waited, or did not take it - is freed here. Either way it is freed once.
void SendTaskResult(HWND window, UINT message, std::unique_ptr<CImgTaskResult> result, LPARAM lParam);

// For the handler of a result message: takes the result out of its slot.
// Only valid while the message is being handled; null when already taken.
std::unique_ptr<CImgTaskResult> TakeTaskResult(WPARAM wParam);
