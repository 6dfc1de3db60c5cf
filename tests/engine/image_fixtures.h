#pragma once
// Small generated images for the job and analysis tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/analyze_task.h"
#include "engine_test_support.h"

namespace enginetest {

// A binary PGM (grey) of the given size with a diagonal gradient.
inline void WritePgm(const fs::path& path, unsigned width, unsigned height)
{
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << width << " " << height << "\n255\n";
    std::string row(width, '\0');
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x)
            row[x] = static_cast<char>((x + y) & 0xFF);
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

struct ImageFacts {
    bool readable = false;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// What the imaging library reads from a file.
inline ImageFacts ReadFacts(const fs::path& path)
{
    CImgAnalyzeTask analyser;
    CImgTaskResult result;
    result.m_sourcePath = W(path);
    ImageFacts facts;
    facts.readable = analyser.Analyse(&result) == 0;
    facts.width = result.m_width;
    facts.height = result.m_height;
    return facts;
}

} // namespace enginetest
