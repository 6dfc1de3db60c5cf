#pragma once
// Everything a user chooses for a batch. Values come from the INI file and
// the page's edit boxes, so they are range-checked where they are used: the
// Effective* getters give the value to use (a bad value gives the default).

#include <string>

inline constexpr int OUTPUT_MODE_BESIDE_SOURCE = 1;
inline constexpr int OUTPUT_MODE_FOLDER = 2;

class CImgParam {
public:
    CImgParam();

    // The output folder, plus the product's subfolder when the subfolder flag
    // is set and `suppressSubfolder` is false.
    std::wstring GetOutDir(bool suppressSubfolder) const;
    void SetOutDir(const std::wstring& folder);

    // Percent 1..200, else 100.
    int EffectivePercent() const;
    // Quality 1..100, else 100.
    int EffectiveQuality() const;
    // -1 or a positive dpi, else -1.
    int EffectiveDpi() const;
    // At least 1; more than the hardware threads gives the default.
    int EffectiveThreadCount() const;

    // Half the hardware threads (0 on a single-thread machine).
    static int DefaultThreadCount();
    static int HardwareThreads();

    std::wstring m_formatName = L"JPG";
    int m_formatId = 32;
    std::wstring m_dpiLabel;
    int m_dpi = -1;
    int m_width = -1;
    int m_height = -1;
    int m_resolution = 100; // percent
    int m_quality = 100;
    int m_qualityOption = 0;
    std::wstring m_inputDir;
    std::wstring m_outputDir;
    int m_outputMode = OUTPUT_MODE_FOLDER;
    bool m_subfolder = true;
    int m_threadCount = 0;
    bool m_afterRead = true;
};
