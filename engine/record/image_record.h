#pragma once
// The record of one listed source file. While a record lives it keeps its
// source file open for reading, if it is a regular file. (Linux has no
// share-deny open: other programs can still write, move or delete the file;
// the open descriptor only keeps the file's data alive while it is listed.)

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// Row states.
inline constexpr int IMG_STATE_WAITING = 0;
inline constexpr int IMG_STATE_CONVERTING = 1;
inline constexpr int IMG_STATE_CANCELLING = 2;
inline constexpr int IMG_STATE_FAILED = 3;
inline constexpr int IMG_STATE_DONE = 4;

// The value of a file descriptor field when no file is open.
inline constexpr int IMG_NO_FILE = -1;

using ProgressCounter = std::shared_ptr<std::atomic<std::int32_t>>;

class CIImage {
public:
    CIImage();
    explicit CIImage(const std::wstring& path);
    // The copy gets its own counter (same value), its own open file and an
    // empty error text.
    CIImage(const CIImage& other);
    CIImage& operator=(const CIImage& other);
    // Stores -1 in the counter, then closes the file.
    ~CIImage();

    std::wstring m_sourcePath;
    std::wstring m_displayName;
    std::wstring m_sizeText;
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    std::wstring m_dimensionText;
    std::wstring m_errorText;
    ProgressCounter m_progress;
    std::atomic<std::int32_t> m_state{IMG_STATE_WAITING};
    // A waiting row whose last conversion was stopped (not one that never
    // ran); cleared when it is queued again. UI thread only.
    bool m_stopped = false;
    int m_file = IMG_NO_FILE;

private:
    void CopyFrom(const CIImage& other);
    void OpenSource();
    void CloseSource();
};
