#pragma once
// What the UI benchmarks share: their working folder and the batch they run.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/img_convert.h"
#include "params/img_param.h"
#include "tables/format_table.h"
#include "text/convert.h"

// The common options: --workers W --out DIR, the rest files (absolute, UTF-8).
struct BenchOptions {
    int workers = 4;
    std::string out;
    std::vector<std::string> files;
    // Takes argv[i] (and its value) when it is a common option.
    bool Take(int argc, char** argv, int& i)
    {
        if (!std::strcmp(argv[i], "--workers") && i + 1 < argc)
            workers = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (argv[i][0] != '-')
            files.push_back(std::filesystem::absolute(argv[i]).string());
        else
            return false;
        return true;
    }
    bool Usable() const { return !files.empty() && workers >= 1 && !out.empty(); }
};

// DIR/out for the outputs and DIR/data for the program data, kept away from
// the user's; the imaging library started with its temporary files in DIR.
inline void PrepareBenchFolder(const std::string& out)
{
    std::filesystem::create_directories(out + "/out");
    std::filesystem::create_directories(out + "/data");
    setenv("BVHEIC_DATA_DIR", (out + "/data").c_str(), 1);
    OnInitMagick(".", out.c_str(), "");
}

// Every file to JPG at quality 100 into DIR/out.
inline void UseJpgBatch(CImgParam& param, const std::string& out, int workers)
{
    param.m_formatName = L"JPG";
    param.m_formatId = FindImgFormat(L"jpg").id;
    param.m_quality = 100;
    param.m_outputMode = OUTPUT_MODE_FOLDER;
    param.m_outputDir = Utf8ToUnicode(out + "/out");
    param.m_subfolder = false;
    param.m_threadCount = workers;
}
