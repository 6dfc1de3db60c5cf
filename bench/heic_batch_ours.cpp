// Converts HEIC files to JPG (quality 100) through the imaging library with
// W worker threads, one converter object per file as the engine does, and
// prints the wall time and the process's peak memory.
//
//   heic_batch_ours --workers W --out DIR file.heic...

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "imaging/img_convert.h"

namespace {

class NullMonitor : public IMonitorProgress {
public:
    bool OnProgress(const char*, int, int) override { return true; }
    bool IsCancelled() override { return false; }
};

bool ConvertOne(const std::string& source, const std::string& target, std::string& error) {
    IImgConvert* object = CrceateImgConvert();
    NullMonitor monitors[5];
    const int stages[5] = {0, 2, 3, 4, 1};
    for (int i = 0; i < 5; ++i)
        object->SetProgressMonitor(stages[i], &monitors[i]);
    bool ok = object->ReadImage(source.c_str());
    if (ok) {
        object->PrepareAfterRead();
        object->GetImageInfo();
        ok = object->SetOutputFormat("JPG") && object->SetOutputQuality(100, "JPG", 0) &&
             object->WriteImage(target.c_str());
    }
    if (!ok)
        error = object->GetErrorText();
    ReleaseImgConvert(object);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    int workers = 4;
    std::string out = ".";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--workers") && i + 1 < argc)
            workers = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else
            files.push_back(argv[i]);
    }
    if (files.empty() || workers < 1) {
        std::fprintf(stderr, "usage: heic_batch_ours --workers W --out DIR file.heic...\n");
        return 2;
    }
    OnInitMagick(".", out.c_str(), "");
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < files.size();) {
                const std::string& source = files[i];
                const size_t slash = source.find_last_of('/');
                const std::string target = out + "/" + source.substr(slash + 1) + ".jpg";
                std::string error;
                if (!ConvertOne(source, target, error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    ++failures;
                }
            }
        });
    for (std::thread& t : pool)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("wall=%.3f peak_kb=%ld failures=%d\n", seconds, usage.ru_maxrss, failures.load());
    return failures ? 1 : 0;
}
