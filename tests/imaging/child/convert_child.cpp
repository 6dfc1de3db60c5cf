// One conversion through the imaging library in a process of its own, for
// tests that kill it while it saves. Each save report is printed as
// "save <done> <total>" and the conversion goes on only when a line comes
// back on standard input, so the test picks the exact moment of the kill.
// Arguments: source, target, output format, temporary folder. Prints
// "done ok" or "done <error text>" at the end.

#include <cstdio>
#include <iostream>
#include <string>

#include "imaging/img_convert.h"

namespace {

class SaveGate : public IMonitorProgress {
public:
    bool OnProgress(const char* tag, int done, int total) override
    {
        if (std::string(tag).rfind("Save/", 0) != 0)
            return true;
        std::printf("save %d %d\n", done, total);
        std::fflush(stdout);
        std::string reply;
        std::getline(std::cin, reply);
        return true;
    }
    int GetStage() override { return 1; }
    bool IsCancelled() override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s source target format temporary-folder\n", argv[0]);
        return 2;
    }
    const std::string temporary = argv[4];
    OnInitMagick(temporary.c_str(), temporary.c_str(), (temporary + "/Errorlog.txt").c_str());
    IImgConvert* converter = CrceateImgConvert();
    SaveGate gate;
    converter->SetProgressMonitor(1, &gate);
    bool ok = converter->ReadImage(argv[1]);
    if (ok) {
        converter->PrepareAfterRead();
        ok = converter->SetOutputFormat(argv[3]) && converter->SetOutputQuality(90, argv[3], 0) &&
             converter->WriteImage(argv[2]);
    }
    std::printf("done %s\n", ok ? "ok" : converter->GetErrorText());
    ReleaseImgConvert(converter);
    return ok ? 0 : 1;
}
