// What must never happen to a user's files: writes to another path, extra
// files, half-written outputs, files read behind the user's back.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>
#include <unistd.h>

#include <magick/MagickCore.h>

#include "support.h"

namespace test {
namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(HostileNames, OutputLandsExactlyAtTheGivenPath)
{
    // Titles that a file-name parser would read as a frame number, a frame
    // selection, a format prefix, a file list or an option.
    const std::string titles[] = {
        "pct%dx", "frame[0]", "PNG:evil", "a:b:c", "@list", "-rf", "\xe7\x85\xa7\xe7\x89\x87 %s %08d",
        "x[1-3]", "JPEG:"};
    for (const std::string& title : titles) {
        const std::string folder = NewFolder("names");
        const std::string source = folder + "/" + title + ".jpg", target = folder + "/" + title + ".png";
        WriteFile(source, MakePicture("JPEG", 30, 20));
        WriteFile(target, {});
        const Outcome outcome = Convert(source, target, As("PNG"));
        ASSERT_TRUE(outcome.ok) << title << ": " << outcome.error;
        EXPECT_EQ(Measure(ReadFile(target), "PNG").width, 30u) << title;
        EXPECT_EQ(ListFolder(folder).size(), 2u) << title;
    }
}

TEST(HostileNames, NamesThatAreNotUtf8AreRefusedWithoutTouchingAnything)
{
    const std::string folder = NewFolder("badname");
    const std::string source = folder + "/photo\xff\xfe.jpg";
    WriteFile(source, MakePicture("JPEG", 10, 10));
    const Outcome read = Convert(source, folder + "/out.png", As("PNG"));
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(Contains(read.error, "UTF-8")) << read.error;

    WriteFile(folder + "/good.jpg", MakePicture("JPEG", 10, 10));
    const Outcome write = Convert(folder + "/good.jpg", folder + "/out\xff.png", As("PNG"));
    EXPECT_FALSE(write.ok);
    EXPECT_TRUE(Contains(write.error, "UTF-8")) << write.error;
    EXPECT_EQ(ListFolder(folder).size(), 2u);
}

TEST(MultiFrame, OneOutputFileFramesKeptOnlyWhereTheFormatHoldsThem)
{
    struct Case {
        const char* sourceCoder;
        const char* ext;
        const char* format;
        const char* readAs;
        size_t frames;
    };
    const Case cases[] = {{"GIF", "gif", "JPG", "JPEG", 1},    {"GIF", "gif", "GIF", "GIF", 3},
                          {"GIF", "gif", "PNG", "PNG", 1},     {"TIFF", "tif", "PNG", "PNG", 1},
                          {"TIFF", "tiff", "TIFF", "TIFF", 3}, {"GIF", "gif", "PDF", "", 3},
                          {"ICO", "ico", "BMP", "BMP", 1}};
    for (const Case& c : cases) {
        const std::string folder = NewFolder("frames");
        const std::string source = folder + "/anim." + c.ext, target = folder + "/out.bin";
        WriteFile(source, MakeFrames(c.sourceCoder, 32, 24, 3));
        WriteFile(target, {});
        const Outcome outcome = Convert(source, target, As(c.format));
        ASSERT_TRUE(outcome.ok) << c.ext << " to " << c.format << ": " << outcome.error;
        EXPECT_EQ(ListFolder(folder).size(), 2u) << c.ext << " to " << c.format;
        const Bytes out = ReadFile(target);
        if (*c.readAs) {
            EXPECT_EQ(Measure(out, c.readAs).frames, c.frames) << c.ext << " to " << c.format;
        } else {
            const std::string text(out.begin(), out.end());
            size_t pages = 0;
            for (size_t at = 0; (at = text.find("/Type /Page", at)) != std::string::npos; ++at)
                pages += text.compare(at, 12, "/Type /Pages") != 0;
            EXPECT_EQ(pages, c.frames);
        }
    }
}

TEST(Resize, ZeroAndAbsurdSizesFailWithATextNamingTheFile)
{
    const std::string folder = NewFolder("resize");
    const std::string source = folder + "/small.png";
    WriteFile(source, MakePicture("PNG", 40, 30));
    const std::pair<unsigned, unsigned> bad[] = {
        {0, 0}, {0, 30}, {40, 0}, {70000, 10}, {30000, 30000}, {4294967096u, 4294967146u}}; // a negative percent
    for (const auto& [w, h] : bad) {
        const std::string target = folder + "/out.jpg";
        WriteFile(target, {});
        const Outcome outcome = Convert(source, target, Options().Resize(w, h));
        EXPECT_FALSE(outcome.ok) << w << "x" << h;
        EXPECT_TRUE(Contains(outcome.error, "small.png")) << outcome.error;
        EXPECT_TRUE(ReadFile(target).empty());
    }
    const Outcome half = Convert(source, folder + "/half.jpg", Options().Resize(20, 15));
    ASSERT_TRUE(half.ok) << half.error;
    EXPECT_EQ(Measure(ReadFile(folder + "/half.jpg"), "JPEG").width, 20u);
}

TEST(Resize, PicturesBeyondTheSystemPolicyLimitsStillWork)
{
    // The system's policy stops at 16000 pixels a side and 128 megapixels
    // (and 256 MiB of memory); a 200 % enlargement of a 48-megapixel photo
    // (16000 x 12000) goes past all of them. The full enlargement is timed
    // in bench/; here a wide strip crosses the side limit for real, and the
    // limits in force must leave room for the rest.
    const std::string folder = NewFolder("large");
    WriteFile(folder + "/strip.png", MakePicture("PNG", 90, 10));
    const Outcome outcome = Convert(folder + "/strip.png", folder + "/wide.png", As("PNG").Resize(18000, 2));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(Measure(ReadFile(folder + "/wide.png"), "PNG").width, 18000u);
    const unsigned long long enlarged = 16000ull * 12000;
    EXPECT_GE(GetMagickResourceLimit(WidthResource), 16000u);
    EXPECT_GE(GetMagickResourceLimit(HeightResource), 12000u);
    EXPECT_GE(GetMagickResourceLimit(AreaResource), enlarged);
    // Pixels live in memory or in a mapped cache, 8 bytes each at 16 bits.
    EXPECT_GE(GetMagickResourceLimit(MemoryResource) + GetMagickResourceLimit(MapResource), enlarged * 8);
}

bool Monotonic(const std::vector<Event>& events, const std::string& prefix)
{
    long long last = -1;
    for (const Event& e : events) {
        if (e.tag.rfind(prefix, 0) != 0 || e.total <= 0)
            continue;
        // Compare as fractions of the stage.
        const long long scaled = static_cast<long long>(e.done) * 1000000 / e.total;
        if (scaled < last)
            return false;
        last = scaled;
    }
    return true;
}

TEST(Cancel, DuringReadOrWriteFailsAndLeavesOnlyTheEmptyReservedFile)
{
    struct Case {
        const char* name;
        const char* sourceExt;
        const char* format;
        const char* cancelOn;
    };
    const Case cases[] = {{"png read", "png", "JPG", "Load/"},
                          {"png write", "png", "TIFF", "Save/"},
                          {"jpg write", "png", "JPG", "Save/"},
                          {"heic write", "heic", "JPG", "Save/"},
                          {"resize", "png", "JPG", "Resiz"},
                          {"mat write", "png", "MAT", "Save/"},
                          // A photo's PNG of two bands, the first written when the cancel comes.
                          {"photo png write", "jpg", "PNG", "Save/"}};
    for (const Case& c : cases) {
        const std::string folder = NewFolder("cancel");
        const std::string source = folder + "/big." + c.sourceExt, target = folder + "/out.bin";
        const std::string ext = c.sourceExt;
        WriteFile(source,
                  ext == "heic" ? MakeHeif("HEVC", 64, 1024) : MakePicture(ext == "jpg" ? "JPEG" : "PNG", 300, 1200));
        WriteFile(target, {});
        Options options = As(c.format).CancelOn(c.cancelOn);
        if (std::string(c.cancelOn) == "Resiz")
            options.Resize(150, 600);
        const Outcome outcome = Convert(source, target, options);
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_TRUE(Contains(outcome.error, "cancelled")) << c.name << ": " << outcome.error;
        EXPECT_TRUE(ReadFile(target).empty()) << c.name;
        EXPECT_EQ(ListFolder(folder).size(), 2u) << c.name;
        for (const char* stage : {"Load/", "Resiz", "Save/"})
            EXPECT_TRUE(Monotonic(outcome.events, stage)) << c.name << " " << stage;
    }
}

TEST(Cancel, BeforeTheReadNothingRunsAndTheTextIsValid)
{
    const std::string folder = NewFolder("before");
    WriteFile(folder + "/a.png", MakePicture("PNG", 10, 10));
    Options options;
    options.cancelledBefore = true;
    const Outcome outcome = Convert(folder + "/a.png", folder + "/a.jpg", options);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(Contains(outcome.error, "a.png")) << outcome.error;
    EXPECT_FALSE(Exists(folder + "/a.jpg"));
}

TEST(Concurrency, ObjectsConvertAtOnceOnTheirOwnThreads)
{
    const std::string folder = NewFolder("threads");
    WriteFile(folder + "/a.heic", MakeHeif("HEVC", 80, 48));
    WriteFile(folder + "/b.png", MakePicture("PNG", 70, 50));
    WriteFile(folder + "/c.jpg", MakePicture("JPEG", 60, 40));
    // Text in an SVG is set by pango on each converting thread.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='30'><text x='2' y='20' "
                            "font-family='DejaVu Sans' font-size='16'>Threads</text></svg>";
    WriteFile(folder + "/d.svg", Bytes(svg.begin(), svg.end()));
    struct Job {
        std::string source, format;
        size_t width;
    };
    const Job jobs[] = {{"a.heic", "JPG", 80},
                        {"b.png", "JPG", 70},
                        {"c.jpg", "PNG", 60},
                        {"a.heic", "TIFF", 80},
                        {"d.svg", "PNG", 90}};
    std::vector<std::thread> threads;
    std::vector<std::string> failures(std::size(jobs) * 3);
    for (size_t t = 0; t < std::size(jobs); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                const Job& job = jobs[(t + round) % std::size(jobs)];
                const std::string target = folder + "/out-" + std::to_string(t) + "-" + std::to_string(round);
                const Outcome outcome = Convert(folder + "/" + job.source, target, As(job.format));
                if (!outcome.ok)
                    failures[t * 3 + round] = outcome.error;
                else if (Measure(ReadFile(target), "").width != job.width)
                    failures[t * 3 + round] = target + " has the wrong size";
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& failure : failures)
        EXPECT_EQ(failure, "");
}

TEST(Content, TheExtensionsFamilyDecidesWhatMayBeRead)
{
    const std::string folder = NewFolder("content");
    const std::string secret = folder + "/secret.png";
    WriteFile(secret, MakePicture("PNG", 8, 8));
    const std::string mvg = "push graphic-context\nviewbox 0 0 20 20\nimage over 0,0 20,20 '" + secret + "'\n";
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                            "width='20' height='20'><rect width='20' height='20' fill='white'/>"
                            "<image x='0' y='0' width='20' height='20' xlink:href='" +
                            secret + "'/></svg>";
    // Drawing instructions under a photo's extension are refused outright.
    for (const std::string& text : {mvg, svg}) {
        WriteFile(folder + "/drawing.jpg", Bytes(text.begin(), text.end()));
        const Outcome outcome = Convert(folder + "/drawing.jpg", folder + "/drawing-out.png", As("PNG"));
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(Contains(outcome.error, "drawing.jpg")) << outcome.error;
    }
    // An SVG file that points to another file is refused, with a plain text.
    WriteFile(folder + "/page.svg", Bytes(svg.begin(), svg.end()));
    WriteFile(folder + "/page.png", {});
    const Outcome drawn = Convert(folder + "/page.svg", folder + "/page.png", As("PNG"));
    EXPECT_FALSE(drawn.ok);
    EXPECT_TRUE(Contains(drawn.error, "page.svg") && Contains(drawn.error, "not allowed")) << drawn.error;
    EXPECT_TRUE(ReadFile(folder + "/page.png").empty());
    // Without the reference it is drawn.
    const std::string plain = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                              "<rect width='20' height='10' fill='blue'/></svg>";
    WriteFile(folder + "/plain.svg", Bytes(plain.begin(), plain.end()));
    const Outcome plainDrawn = Convert(folder + "/plain.svg", folder + "/plain.png", As("PNG"));
    ASSERT_TRUE(plainDrawn.ok) << plainDrawn.error;
    EXPECT_GT(PixelAt(ReadFile(folder + "/plain.png"), "PNG", 5, 5).b, 200);
    // A photo saved under another photo's extension is still a photo.
    WriteFile(folder + "/really-png.jpg", MakePicture("PNG", 12, 9));
    const Outcome renamed = Convert(folder + "/really-png.jpg", folder + "/renamed.png", As("PNG"));
    EXPECT_TRUE(renamed.ok) << renamed.error;
}

TEST(Library, BadFormatNamesFailAndOnOverMagickLeavesItUsable)
{
    const std::string folder = NewFolder("names");
    WriteFile(folder + "/a.png", MakePicture("PNG", 10, 10));
    for (const char* name : {"HEIC", "jpg", "", "FLIF", "GIF87", "PNG:"}) {
        const Outcome outcome = Convert(folder + "/a.png", folder + "/a.out", As(name));
        EXPECT_FALSE(outcome.ok) << name;
        EXPECT_TRUE(Contains(outcome.error, "a.png")) << outcome.error;
    }
    OnOverMagick();
    EXPECT_TRUE(Convert(folder + "/a.png", folder + "/b.jpg").ok);
    // Each failure left a line in the error log.
    const Bytes log = ReadFile(Scratch() + "/Errorlog.txt");
    EXPECT_TRUE(Contains(std::string(log.begin(), log.end()), "a.png"));
    // The library leaves no temporary file behind, and names any it makes "magick-".
    for (const std::string& name : ListFolder(Scratch()))
        EXPECT_TRUE(name.rfind("magick-", 0) != 0) << name;
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST(WriteFailure, AnUnwritableTargetFailsWithATextNamingIt)
{
    const std::string folder = NewFolder("unwritable");
    WriteFile(folder + "/a.heic", MakeHeif("HEVC", 32, 16));
    WriteFile(folder + "/b.png", MakePicture("PNG", 32, 16));
    for (const std::string source : {"a.heic", "b.png"}) {
        const Outcome outcome = Convert(folder + "/" + source, folder + "/missing-folder/out.jpg");
        EXPECT_FALSE(outcome.ok) << source;
        EXPECT_TRUE(outcome.error.find("out.jpg cannot be created") != std::string::npos) << outcome.error;
    }
    EXPECT_EQ(ListFolder(folder).size(), 2u);
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST(WriteFailure, ATargetThatHoldsAFileOfTheUsersIsNeverWrittenThrough)
{
    // The engine hands over an empty file it created itself; anything else
    // at that name (a picture, a link to one) belongs to the user.
    const std::string folder = NewFolder("taken");
    WriteFile(folder + "/a.png", MakePicture("PNG", 16, 8));
    const Bytes photo = MakePicture("JPEG", 20, 10);
    WriteFile(folder + "/photo.jpg", photo);
    ASSERT_EQ(symlink("photo.jpg", (folder + "/link.jpg").c_str()), 0);
    for (const std::string target : {"photo.jpg", "link.jpg"}) {
        const Outcome outcome = Convert(folder + "/a.png", folder + "/" + target);
        EXPECT_FALSE(outcome.ok) << target;
        EXPECT_EQ(outcome.error, target + " already exists");
        EXPECT_EQ(ReadFile(folder + "/photo.jpg"), photo) << target;
    }
    EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"a.png", "link.jpg", "photo.jpg"}));
}

// Runs `swap` once, at the first report of the save.
class SwapOnSave : public IMonitorProgress {
public:
    explicit SwapOnSave(std::function<void()> swap) : m_swap(std::move(swap)) {}
    bool OnProgress(const char* tag, int, int) override
    {
        if (!m_swapped && std::string(tag).rfind("Save/", 0) == 0) {
            m_swapped = true;
            m_swap();
        }
        return true;
    }
    int GetStage() override { return 1; }
    bool IsCancelled() override { return false; }
    bool m_swapped = false;

private:
    std::function<void()> m_swap;
};

TEST(WriteFailure, AReservationSwappedForALinkWhileSavingIsNeverWrittenThrough)
{
    // In a folder others may write in, the engine's empty reservation can be
    // replaced by a link to a file of the user's while the picture is saved.
    for (const char* format : {"JPG", "PNG", "TIFF", "MAT", "MPC"}) {
        SCOPED_TRACE(format);
        const std::string folder = NewFolder("swapped");
        WriteFile(folder + "/a.png", MakePicture("PNG", 64, 32));
        const Bytes precious = MakePicture("JPEG", 20, 10);
        WriteFile(folder + "/precious.jpg", precious);
        const std::string target = folder + "/out.bin";
        WriteFile(target, {});
        SwapOnSave monitor([&] {
            ASSERT_EQ(unlink(target.c_str()), 0);
            ASSERT_EQ(symlink("precious.jpg", target.c_str()), 0);
        });
        IImgConvert* converter = CrceateImgConvert();
        converter->SetProgressMonitor(1, &monitor);
        bool ok = converter->ReadImage((folder + "/a.png").c_str());
        if (ok) {
            converter->PrepareAfterRead();
            ok = converter->SetOutputFormat(format) && converter->WriteImage(target.c_str());
        }
        const std::string error = ok ? "" : converter->GetErrorText();
        ReleaseImgConvert(converter);
        EXPECT_TRUE(monitor.m_swapped);
        EXPECT_EQ(ReadFile(folder + "/precious.jpg"), precious);
        // Either the link stays and the conversion says the name is taken,
        // or the picture took the name in the link's place.
        struct stat st {};
        ASSERT_EQ(lstat(target.c_str(), &st), 0);
        if (S_ISLNK(st.st_mode)) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(Contains(error, "already exists")) << error;
        } else {
            EXPECT_TRUE(ok) << error;
        }
    }
}

// Files whose sizes and offsets lie about their content (found by fuzzing):
// each fails with a text before a decoder trusts them.
TEST(Content, FilesThatClaimMoreThanTheyHoldFailWithAText)
{
    struct Case {
        const char* name;
        const char* extension;
        const char* reason;
    };
    const Case cases[] = {
        {"emf/description-past-header", "emf", "is a damaged EMF metafile"},
        {"emf/description-offset-without-count", "emf", "is a damaged EMF metafile"},
        // No EMR_EOF: libemf2svg read on past the buffer and crashed now and then.
        {"emf/no-end-record", "emf", "its end record is missing"},
        {"livp/claims-348mb", "livp", "holds no readable still picture"},
        {"pix/huge-claim-ten-bytes", "pix", "it ends early"},
    };
    const std::string folder = NewFolder("claims");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = folder + "/input." + c.extension;
        WriteFile(source, ReadFile(std::string(FUZZ_REGRESSIONS) + "/" + c.name));
        const Outcome outcome = Convert(source, folder + "/out.jpg");
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
    }
}

} // namespace
} // namespace test
