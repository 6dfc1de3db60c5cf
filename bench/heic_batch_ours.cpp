// Converts pictures (HEIC for bench/heic-batch, the common formats for
// bench/common-batch) through the imaging library with W worker threads,
// one converter object per file as the engine does, to JPG at quality 100
// unless told otherwise, optionally resized to P percent. Prints the wall
// time, the process's CPU time (user + system) and its peak memory:
//   wall=<s> cpu=<s> peak_kb=<kB> failures=<n>
//
//   heic_batch_ours --workers W --out DIR [--format JPG|PNG|...] [--quality Q] [--scale P] file...

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "imaging/img_convert.h"
#include "process_usage.h"

namespace {

// Lets every stage run to its end: OnProgress always answers true and IsCancelled always false, so
// no progress report stops a conversion.
class NullMonitor : public IMonitorProgress {
public:
    bool OnProgress(const char*, int, int) override { return true; }
    bool IsCancelled() override { return false; }
};

// Settings all workers read and none write; main replaces the ".jpg" extension from the format
// before any worker starts.
struct Output {
    std::string format = "JPG";
    std::string extension = ".jpg";
    int quality = 100;
    int scale = 100; // percent of each side
};

// Runs one file through a fresh converter (read, prepare, then format, optional resize, quality
// and write) and stops at the first step that fails; on false, error holds the converter's text.
bool ConvertOne(const std::string& source, const std::string& target, const Output& output, std::string& error)
{
    IImgConvert* object = CrceateImgConvert();
    // One monitor per stage, alive on this frame until the converter is released below.
    NullMonitor monitors[5];
    const int stages[5] = {0, 2, 3, 4, 1};
    for (int i = 0; i < 5; ++i)
        object->SetProgressMonitor(stages[i], &monitors[i]);
    bool ok = object->ReadImage(source.c_str());
    if (ok) {
        object->PrepareAfterRead();
        const ImgConvertInfo* info = object->GetImageInfo();
        // Any failed step, or a null info, skips the rest. Sides shrink or grow by integer
        // division, floored at 1: 4032 at 50 % gives 2016, and a 5-pixel side at 10 % gives 0,
        // raised to 1. A scale of 100 skips the resize.
        ok = info != nullptr && object->SetOutputFormat(output.format.c_str()) &&
             (output.scale == 100 || object->ResizeImage(std::max(1u, info->width * output.scale / 100),
                                                         std::max(1u, info->height * output.scale / 100))) &&
             object->SetOutputQuality(output.quality, output.format.c_str(), 0) && object->WriteImage(target.c_str());
    }
    // The error text is copied while the converter still exists.
    if (!ok)
        error = object->GetErrorText();
    ReleaseImgConvert(object);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    int workers = 4;
    std::string out = ".";
    Output output;
    std::vector<std::string> files;
    // An option lacking its value, or any unknown word, is taken as an input file.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--workers") && i + 1 < argc)
            workers = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--format") && i + 1 < argc)
            output.format = argv[++i];
        else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc)
            output.quality = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
            output.scale = std::atoi(argv[++i]);
        else
            files.push_back(argv[i]);
    }
    // Only the scale is bounded (1 to 1000 percent); the quality goes to the library as given.
    if (files.empty() || workers < 1 || output.format.empty() || output.scale < 1 || output.scale > 1000) {
        std::fprintf(stderr, "usage: heic_batch_ours --workers W --out DIR [--format JPG|PNG|...] [--quality Q] "
                             "[--scale P] file...\n");
        return 2;
    }
    // The extension is the lower-cased format: "PNG" gives ".png".
    output.extension = "." + output.format;
    std::transform(output.extension.begin(), output.extension.end(), output.extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    OnInitMagick(".", out.c_str(), "");
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            // Each worker takes the next index from the shared atomic counter, so each file is
            // claimed by one worker only, and a worker ends once the counter passes the list's
            // end.
            for (size_t i; (i = next++) < files.size();) {
                const std::string& source = files[i];
                const size_t slash = source.find_last_of('/');
                // The source's whole file name is kept and the extension appended: "a/IMG_1.HEIC"
                // gives "out/IMG_1.HEIC.jpg"; with no slash, npos + 1 wraps to 0 and the whole
                // name is used.
                const std::string target = out + "/" + source.substr(slash + 1) + output.extension;
                std::string error;
                if (!ConvertOne(source, target, output, error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    ++failures;
                }
            }
        });
    for (std::thread& t : pool)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read after every thread has joined, so the figures cover all workers and also the setup
    // before the timer.
    const bench::ProcessUsage usage = bench::OwnUsage();
    std::printf("wall=%.3f cpu=%.3f peak_kb=%ld failures=%d\n", seconds, usage.cpuSeconds, usage.peakKb,
                failures.load());
    // Exit 1 when any file failed, 0 otherwise.
    return failures ? 1 : 0;
}
