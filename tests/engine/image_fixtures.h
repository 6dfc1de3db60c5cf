#pragma once
// Small generated images for the job and analysis tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "analysis/analyze_task.h"
#include "engine_test_support.h"
#include "imaging/img_convert.h"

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

// A JPEG of the PGM above, encoded by the imaging library.
inline void WriteJpeg(const fs::path& path, unsigned width, unsigned height)
{
    const fs::path source = fs::path(path).concat(".source.pgm");
    WritePgm(source, width, height);
    IImgConvert* converter = CrceateImgConvert();
    const bool ok = converter->ReadImage(source.string().c_str()) && converter->SetOutputFormat("JPG") &&
                    converter->SetOutputQuality(90, "JPG", 0) && converter->WriteImage(path.string().c_str());
    ReleaseImgConvert(converter);
    fs::remove(source);
    if (!ok)
        throw std::runtime_error("cannot write " + path.string());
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
