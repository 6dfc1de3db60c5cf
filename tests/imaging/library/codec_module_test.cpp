// The optional codecs (SVG, EMF, camera raw, LIVP, PDF and SVG output) live
// in a module of their own that the library loads beside itself on first
// need. A HEIC-to-JPEG conversion must never map it nor what it links; a
// missing or foreign module must give a clear error and write nothing, and
// leave the other conversions working.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "child_process.h"
#include "support.h"
#include "wait.h"

namespace test {
namespace {

namespace fs = std::filesystem;

const std::string kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='12'>"
                         "<rect width='16' height='12' fill='blue'/></svg>";

// Writes a HEIC photo, an SVG drawing and a PNG picture into `folder`.
void WriteInputs(const std::string& folder)
{
    WriteFile(folder + "/photo.heic", MakeHeif("HEVC", 64, 48));
    WriteFile(folder + "/drawing.svg", Bytes(kSvg.begin(), kSvg.end()));
    WriteFile(folder + "/picture.png", MakePicture("PNG", 24, 16));
}

// The child's output for the steps, each step an argument list.
std::string RunSteps(const std::string& library, const std::string& folder, std::vector<std::string> steps)
{
    steps.insert(steps.begin(), {CODECS_CHILD, library, folder});
    const ToolResult run = RunTool(steps, testsupport::kWaitBound);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

TEST(CodecModule, LoadsOnlyWhenAPictureNeedsIt)
{
    const std::string folder = NewFolder("codecs-on-need");
    WriteInputs(folder);
    // A HEIC photo maps libavcodec, which links librsvg and cairo itself:
    // the module's other libraries show that it stayed unloaded.
    const std::string output = RunSteps(IMAGING_LIBRARY, folder, {"convert", folder + "/photo.heic",
                                                                  "JPG",     folder + "/photo.jpg", //
                                                                  "mapped",  "libTvmImageCodecs",
                                                                  "mapped",  "libraw",
                                                                  "mapped",  "libzip",
                                                                  "mapped",  "libemf2svg", //
                                                                  "convert", folder + "/drawing.svg",
                                                                  "PNG",     folder + "/drawing.png", //
                                                                  "mapped",  "libTvmImageCodecs",
                                                                  "mapped",  "librsvg", //
                                                                  "convert", folder + "/picture.png",
                                                                  "PDF",     folder + "/picture.pdf"});
    EXPECT_EQ(output, "convert ok\n"
                      "mapped libTvmImageCodecs no\nmapped libraw no\n"
                      "mapped libzip no\nmapped libemf2svg no\n"
                      "convert ok\n"
                      "mapped libTvmImageCodecs yes\nmapped librsvg yes\n"
                      "convert ok\n");
    EXPECT_EQ(PixelAt(ReadFile(folder + "/drawing.png"), "PNG", 8, 6).b, 255);
    EXPECT_EQ(Measure(ReadFile(folder + "/photo.jpg"), "JPEG").width, 64u);
    EXPECT_GT(ReadFile(folder + "/picture.pdf").size(), 0u);
}

TEST(CodecModule, MissingOrForeignModuleFailsClearlyAndWritesNothing)
{
    const std::string library = IMAGING_LIBRARY;
    const std::string named = "the optional codecs (libTvmImageCodecs.so) ";
    struct Case {
        const char* name;
        std::function<void(const std::string& module)> place; // puts something at the module's path
        std::string why;
    };
    const std::vector<Case> cases = {
        {"missing", [](const std::string&) {}, named + "are not installed"},
        {"not-a-library",
         [](const std::string& module) {
             WriteFile(module, Bytes{'n', 'o', 't', '\n'});
         },
         named + "cannot be loaded ("},
        {"another-library", [&](const std::string& module) { fs::copy_file(library, module); },
         named + "do not belong to this version of the imaging library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = NewFolder(std::string("codecs-") + c.name);
        WriteInputs(folder);
        // A copy of the library in a folder of its own, without its codecs.
        const std::string alone = NewFolder(std::string("codecs-library-") + c.name);
        fs::copy_file(library, alone + "/" + fs::path(library).filename().string());
        c.place(alone + "/libTvmImageCodecs.so");
        const std::string output = RunSteps(alone + "/" + fs::path(library).filename().string(), folder,
                                            {"convert", folder + "/drawing.svg", "PNG", folder + "/drawing.png", //
                                             "convert", folder + "/picture.png", "PDF", folder + "/picture.pdf", //
                                             "convert", folder + "/photo.heic", "JPG", folder + "/photo.jpg",    //
                                             "mapped", "libraw"});
        const std::string svgError = "convert drawing.svg cannot be read as SVG: " + c.why;
        const std::string pdfError = "convert picture.png cannot be written as PDF: " + c.why;
        EXPECT_EQ(output.rfind(svgError, 0), 0u) << output;
        EXPECT_NE(output.find("\n" + pdfError), std::string::npos) << output;
        EXPECT_NE(output.find("\nconvert ok\nmapped libraw no\n"), std::string::npos) << output;
        EXPECT_FALSE(Exists(folder + "/drawing.png"));
        EXPECT_FALSE(Exists(folder + "/picture.pdf"));
        EXPECT_TRUE(Exists(folder + "/photo.jpg"));
    }
}

} // namespace
} // namespace test
