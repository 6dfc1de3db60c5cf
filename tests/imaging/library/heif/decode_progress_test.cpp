// A single coded HEIC picture moves its row's load slice while it decodes,
// on every road, as far as the road's decoder can tell: libavcodec row by
// row of coding blocks, libde265 slice by slice. The reports come on the
// conversion's own thread, never fall back and end at the load's end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "heif_grid.h"
#include "imaging/img_convert.h"
#include "imaging/monitor_progress.h"
#include "roads.h"
#include "support.h"
#include "thread_budget.h"

namespace test {
namespace {

// Records the load's reports and whether any came from another thread.
class LoadRecorder final : public IMonitorProgress {
public:
    bool OnProgress(const char* tag, int done, int total) override
    {
        if (std::this_thread::get_id() != m_owner)
            otherThread = true;
        if (std::string(tag).rfind("Load/", 0) == 0 && total > 0)
            loads.push_back(double(done) / double(total));
        else if (!loads.empty())
            loadEnded = true;
        return true;
    }
    int GetStage() override { return 0; }
    bool IsCancelled() override { return false; }

    std::vector<double> loads; // parts of the load done, in the order told
    bool loadEnded = false;    // another stage reported after the load
    bool otherThread = false;

private:
    const std::thread::id m_owner = std::this_thread::get_id();
};

// While alive, the process's budget has no idle core: the decode runs on
// the conversion's thread alone.
class AllCoresBusy {
public:
    AllCoresBusy()
    {
        for (int i = 0; i < imaging::ProcessThreads().Cores(); ++i)
            imaging::ProcessThreads().Sit();
    }
    ~AllCoresBusy()
    {
        for (int i = 0; i < imaging::ProcessThreads().Cores(); ++i)
            imaging::ProcessThreads().Stand();
    }
};

bool ConvertRecording(const std::string& source, const std::string& target, const std::string& format,
                      LoadRecorder& recorder, std::string& error)
{
    IImgConvert* object = CrceateImgConvert();
    object->SetProgressMonitor(0, &recorder);
    bool ok = object->ReadImage(source.c_str()) && object->SetOutputFormat(format.c_str()) &&
              object->SetOutputQuality(90, format.c_str(), 0) && object->WriteImage(target.c_str());
    if (!ok)
        error = object->GetErrorText();
    object->SetProgressMonitor(0, nullptr);
    ReleaseImgConvert(object);
    return ok;
}

TEST(DecodeProgress, ASinglePictureMovesItsLoadWhileItDecodesOnEveryRoad)
{
    // 1600 x 1200: 19 rows of 64-pixel coding blocks.
    const size_t width = 1600, height = 1200;
    const Pixels source = DecodePixels(MakePicture("PNG", width, height), "PNG");
    ASSERT_TRUE(source.error.empty()) << source.error;
    const std::string folder = NewFolder("decode-progress");
    const std::string whole = folder + "/whole.heic", sliced = folder + "/sliced.heic";
    const std::string wholeFile = testsupport::WriteHeifPicture(source.rgb.data(), width, height, 80);
    const std::string slicedFile = testsupport::WriteHeifPictureInSlices(source.rgb.data(), width, height, 6, 80);
    WriteFile(whole, Bytes(wholeFile.begin(), wholeFile.end()));
    WriteFile(sliced, Bytes(slicedFile.begin(), slicedFile.end()));

    const struct {
        const char* name;
        imaging::RoadPolicy policy;
        const std::string& file;
        const char* format;
        bool alone;     // every core taken: the decode runs on the conversion's thread
        bool everyStep; // each step is heard: rows on other threads may end faster than that
    } cases[] = {
        // libavcodec tells each row of coding blocks of a wavefront picture.
        {"direct road, libavcodec", {}, whole, "JPG", true, true},
        {"direct road, libavcodec on threads", {}, whole, "JPG", false, false},
        {"direct road, libavcodec, a picture in slices", {}, sliced, "JPG", true, true},
        // libde265 tells each slice it decoded whole, on threads or not.
        {"direct road, libde265", {.avcodec = false}, sliced, "JPG", true, true},
        {"libheif's road into JPEG", {.direct = false}, sliced, "JPG", true, true},
        {"libheif's road into PNG", {}, sliced, "PNG", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const imaging::RoadPolicyScope policy(c.policy);
        LoadRecorder recorder;
        std::string error;
        bool ok = false;
        const std::string target = folder + "/out." + (std::string(c.format) == "PNG" ? "png" : "jpg");
        std::remove(target.c_str());
        if (c.alone) {
            AllCoresBusy busy;
            ok = ConvertRecording(c.file, target, c.format, recorder, error);
        } else {
            ok = ConvertRecording(c.file, target, c.format, recorder, error);
        }
        ASSERT_TRUE(ok) << error;
        EXPECT_FALSE(recorder.otherThread) << "a report came from a decoder's thread";
        ASSERT_FALSE(recorder.loads.empty());
        EXPECT_TRUE(std::is_sorted(recorder.loads.begin(), recorder.loads.end())) << "the load went back";
        EXPECT_EQ(recorder.loads.back(), 1.0) << "the load did not reach its end";
        EXPECT_TRUE(recorder.loadEnded);
        std::set<double> inside;
        for (double part : recorder.loads)
            if (part > 0 && part < 1)
                inside.insert(part);
        if (c.everyStep) {
            EXPECT_GE(inside.size(), 5u) << "the load moved in fewer steps than the picture's slices";
        }
    }
}

} // namespace
} // namespace test
