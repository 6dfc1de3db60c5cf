// Every failure carries a code that a caller acts on and a text that names
// the file, worded as the user has always read it. A cancellation is known
// by its code, never by searching the text.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "fixtures.h"
#include "support.h"

// gtest finds this overload through argument-dependent lookup and uses it when an ImgErrorCode
// expectation fails, so the message shows a name such as "Unreadable" instead of a bare number; a
// value past the end of the table prints "?".
void PrintTo(ImgErrorCode code, std::ostream* out)
{
    // The table is indexed by the enumerator's underlying value, so its order has to follow the
    // enum's values: value 0 prints "Ok" and value 6 prints "InvalidArgument".
    static const char* const kNames[] = {"Ok",       "Cancelled",   "Unreadable",     "Unsupported",
                                         "TooLarge", "CannotWrite", "InvalidArgument"};
    const auto index = static_cast<size_t>(code);
    *out << (index < std::size(kNames) ? kNames[index] : "?");
}

namespace test {
namespace {

using Code = ImgErrorCode;

// Calls on one object outside the engine's order; `step` returns success.
Outcome Direct(const std::function<bool(IImgConvert*)>& step)
{
    // Drives one object by hand instead of through Convert, so a test can reach states the normal
    // sequence never produces, such as ReadImage("") or WriteImage before any read.
    IImgConvert* object = CrceateImgConvert();
    Outcome outcome;
    outcome.ok = step(object);
    // The text and code are copied into the Outcome while the object is still held, before it is
    // handed to ReleaseImgConvert.
    outcome.error = object->GetErrorText();
    outcome.code = object->GetErrorCode();
    ReleaseImgConvert(object);
    return outcome;
}

// One expected failure: a name for the messages, the call that produces the Outcome, and the code
// and text it must report.
struct Case {
    const char* name;
    std::function<Outcome()> run;
    Code code;
    std::string text;
    // When true, only the first text.size() characters are compared. For example, "broken.jpg
    // cannot be read as JPEG: " matches whatever wording the decoder appends after it.
    bool prefix = false; // the rest is the decoder's own wording
};

// Suite fixture. All inputs are built once in a shared folder, and ToOut sends each conversion to
// a folder of its own, so cases never write beside the inputs.
class Failures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // SetUpTestSuite runs once before the first test of the suite, so every test in Failures
        // reads these same files.
        folder = NewFolder("failures");
        WriteFile(At("a.png"), MakePicture("PNG", 10, 10));
        // big.png, big.heic and anim.gif are the sources of the cancellation cases; a.png serves
        // the settings and output cases.
        WriteFile(At("big.png"), MakePicture("PNG", 300, 1200));
        WriteFile(At("big.heic"), MakeHeif("HEVC", 64, 1024));
        WriteFile(At("anim.gif"), MakeFrames("GIF", 32, 24, 3));
        // A zero-byte file, which must be reported as "is empty" rather than as a decoder failure.
        WriteFile(At("empty.png"), {});
        // Folders named like pictures. album.png is read as a source ("is not a regular file"),
        // and dir.png is used as an output target ("Is a directory").
        std::filesystem::create_directory(At("album.png"));
        std::filesystem::create_directory(At("dir.png"));
        // The same non-picture bytes go under many extensions, so each format's own "not a ..." or
        // decoder error path is reached by its extension alone.
        const Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
        for (const char* name :
             {"notes.txt", "a.flif", "broken.jpg", "bad.emf", "bad.livp", "bad.dng", "bad.heic", "fake.mpc"})
            WriteFile(At(name), garbage);
        // PSD content under a .jpg name produces the "holds PSD data, not JPEG" mismatch error.
        WriteFile(At("layers.jpg"), MakePicture("PSD", 8, 8));
        // Only the header states 100000 x 100000; the pixel stream is a few bytes long, so the
        // limit has to be enforced from the header before any decoding.
        WriteFile(At("huge.png"), MakePngClaiming(100000, 100000));
        // Whole, but a pixel wider than the sides MagickCore may make.
        const std::string wide = "P5\n65001 1\n255\n" + std::string(65001, '\x80');
        WriteFile(At("wide.pgm"), Bytes(wide.begin(), wide.end()));
        Bytes pix = MakePix(8, 8);
        // MakePix writes a 10-byte header (five 16-bit fields), so 12 bytes keep the whole header
        // and half of the first 4-byte run. That gives "it ends early" rather than "bad header".
        WriteFile(At("short.pix"), Bytes(pix.begin(), pix.begin() + 12));
        // Byte 9 is the low byte of the fifth header field, which MakePix sets to 24.
        pix[9] = 16; // neither 8 nor 24 bits
        WriteFile(At("bad.pix"), pix);
        // The archive holds only the movie entry and a text file named notes.txt, so no still
        // picture can be read from it.
        MakeLivp(At("still-less.livp"), garbage, "notes.txt");
        // An MPC header whose pixel file has gone.
        const Outcome mpc = Convert(At("a.png"), At("lone.mpc"), As("MPC"));
        ASSERT_TRUE(mpc.ok) << mpc.error;
        std::filesystem::remove(At("lone.cache"));
        // An existing taken.cache makes the MPC write to taken.mpc fail with "already exists".
        WriteFile(At("taken.mpc"), {});
        WriteFile(At("taken.cache"), garbage);
    }
    static std::string At(const std::string& name) { return folder + "/" + name; }
    // Every call asks NewFolder for a fresh "out" folder and writes out.bin there.
    static Outcome ToOut(const std::string& source, Options options = {})
    {
        return Convert(At(source), NewFolder("out") + "/out.bin", options);
    }
    static std::string folder;
};
std::string Failures::folder;

// Every case must fail. The code is compared exactly, and the text either exactly or only by its
// prefix.
void Check(const Case& c)
{
    const Outcome outcome = c.run();
    EXPECT_FALSE(outcome.ok) << c.name;
    EXPECT_EQ(outcome.code, c.code) << c.name << ": " << outcome.error;
    if (c.prefix)
        EXPECT_EQ(outcome.error.substr(0, c.text.size()), c.text) << c.name;
    else
        EXPECT_EQ(outcome.error, c.text) << c.name;
}

TEST_F(Failures, ReadingNamesTheSourceAndSaysWhatKindOfFailureItIs)
{
    // The "not utf-8" source does not exist, yet it must report the name error with code
    // Unreadable instead of Missing. The name check therefore has to come before the existence
    // check.
    const Case cases[] = {
        {"missing", [] { return ToOut("missing.png"); }, Code::Missing,
         "missing.png does not exist (it was moved or deleted)"},
        {"folder", [] { return ToOut("album.png"); }, Code::Unreadable, "album.png is not a regular file"},
        {"empty", [] { return ToOut("empty.png"); }, Code::Unreadable, "empty.png is empty"},
        {"damaged", [] { return ToOut("broken.jpg"); }, Code::Unreadable, "broken.jpg cannot be read as JPEG: ", true},
        {"bad pix", [] { return ToOut("bad.pix"); }, Code::Unreadable, "bad.pix is not a PIX picture (bad header)"},
        {"short pix", [] { return ToOut("short.pix"); }, Code::Unreadable,
         "short.pix is a damaged PIX picture (it ends early)"},
        {"bad emf", [] { return ToOut("bad.emf"); }, Code::Unreadable, "bad.emf is not an EMF metafile"},
        {"bad livp", [] { return ToOut("bad.livp"); }, Code::Unreadable, "bad.livp is not a LIVP archive: ", true},
        {"no still", [] { return ToOut("still-less.livp"); }, Code::Unreadable,
         "still-less.livp holds no readable still picture"},
        {"bad raw", [] { return ToOut("bad.dng"); }, Code::Unreadable,
         "bad.dng is not a readable camera raw file: ", true},
        {"bad heic", [] { return ToOut("bad.heic"); }, Code::Unreadable,
         "bad.heic is not a readable HEIF picture: ", true},
        {"fake mpc", [] { return ToOut("fake.mpc"); }, Code::Unreadable, "fake.mpc is not an MPC file"},
        {"mpc alone", [] { return ToOut("lone.mpc"); }, Code::Unreadable,
         "lone.mpc cannot be read: its pixel file \"lone.cache\" does not exist (it was moved or deleted)"},
        {"not utf-8", [] { return ToOut("photo\xff.jpg"); }, Code::Unreadable,
         "photo\xff.jpg has a name that is not valid UTF-8 and cannot be opened safely"},
        {"unknown extension", [] { return ToOut("notes.txt"); }, Code::Unsupported,
         "notes.txt is not in a format that can be converted (unknown file extension)"},
        {"no decoder", [] { return ToOut("a.flif"); }, Code::Unsupported,
         "a.flif cannot be read: FLIF has no decoder or encoder on this system"},
        {"content of another family", [] { return ToOut("layers.jpg"); }, Code::Unsupported,
         "layers.jpg holds PSD data, not JPEG (the extension does not match the content)"},
        {"no name", [] { return Direct([](IImgConvert* o) { return o->ReadImage(""); }); }, Code::InvalidArgument,
         "The picture has no file name"},
        // A few bytes whose header asks for more than the decoder may make.
        {"beyond the limits", [] { return ToOut("huge.png"); }, Code::TooLarge,
         "huge.png is 100000 x 100000 pixels; the largest that can be converted is 65000 x 65000"},
        {"beyond the limits, found while reading", [] { return ToOut("wide.pgm"); }, Code::TooLarge,
         "wide.pgm is 65001 x 1 pixels; the largest that can be converted is 65000 x 65000"},
    };
    // Check only uses EXPECT, so a failing case is reported and the remaining cases still run.
    for (const Case& c : cases)
        Check(c);
}

TEST_F(Failures, SettingsOutOfRangeOrOrderNameTheSource)
{
    // For "huge size", 70000 x 10 is only 0.7 megapixels, far below the 400-megapixel cap, but
    // 70000 exceeds 65000 pixels a side, so TooLarge comes from the side limit alone. The "bad
    // dpi" text shows the value printed with six decimals.
    const Case cases[] = {
        {"not an output", [] { return ToOut("a.png", As("HEIC")); }, Code::Unsupported,
         "a.png cannot be converted to \"HEIC\": it is not an output format"},
        {"no encoder", [] { return ToOut("a.png", As("FLIF")); }, Code::Unsupported,
         "a.png cannot be converted: FLIF has no decoder or encoder on this system"},
        {"zero size", [] { return ToOut("a.png", Options().Resize(0, 30)); }, Code::InvalidArgument,
         "a.png cannot be resized to 0 x 30 pixels: the size is zero"},
        {"huge size", [] { return ToOut("a.png", Options().Resize(70000, 10)); }, Code::TooLarge,
         "a.png cannot be resized to 70000 x 10 pixels: the result would be too large (at most 400 megapixels and "
         "65000 pixels a side)"},
        {"bad dpi", [] { return ToOut("a.png", Options().Dpi(0)); }, Code::InvalidArgument,
         "a.png cannot be given a resolution of 0.000000 dpi"},
        {"write before read", [] { return Direct([](IImgConvert* o) { return o->WriteImage("/tmp/x.png"); }); },
         Code::InvalidArgument, "The picture cannot be written: no picture was read"},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(Failures, AnOutputThatCannotBeWrittenIsNamedAndSaysCannotWrite)
{
    // Every output error names only the file, not its folder: "out.jpg" although the path runs
    // through folder/nowhere. The "main road" case sends a HEIC source to the same missing folder
    // and must give the same text.
    const Case cases[] = {
        {"missing folder", [] { return Convert(At("a.png"), At("nowhere/out.jpg")); }, Code::CannotWrite,
         "out.jpg cannot be created (No such file or directory)"},
        {"missing folder, main road", [] { return Convert(At("big.heic"), At("nowhere/out.jpg")); }, Code::CannotWrite,
         "out.jpg cannot be created (No such file or directory)"},
        {"a folder", [] { return Convert(At("a.png"), At("dir.png"), As("PNG")); }, Code::CannotWrite,
         "dir.png cannot be created (Is a directory)"},
        {"not utf-8", [] { return Convert(At("a.png"), At("out\xff.png"), As("PNG")); }, Code::CannotWrite,
         "out\xff.png has a name that is not valid UTF-8 and cannot be written safely"},
        {"pixel file taken", [] { return Convert(At("a.png"), At("taken.mpc"), As("MPC")); }, Code::CannotWrite,
         "taken.mpc cannot be written: its pixel file \"taken.cache\" already exists"},
        {"no name", [] { return Convert(At("a.png"), ""); }, Code::InvalidArgument,
         "a.png cannot be written: no output file was given"},
    };
    for (const Case& c : cases)
        Check(c);
}

// A file that ends early converts as far as the decoder read it, and says
// it was damaged; a whole one says nothing, also on an object that read a
// damaged one before.
TEST(Damaged, ATruncatedFileConvertsAndSaysItWasDamaged)
{
    // The file is cut to 3000 bytes, not cut by a fraction.
    const std::string folder = NewFolder("damaged");
    const Bytes whole = MakePicture("JPEG", 300, 200);
    // At least 6000 bytes, so the 3000-byte cut is sure to drop coded picture data and not just
    // trailing bytes.
    ASSERT_GT(whole.size(), 6000u);
    WriteFile(folder + "/whole.jpg", whole);
    WriteFile(folder + "/cut.jpg", Bytes(whole.begin(), whole.begin() + 3000));

    const Outcome cut = Convert(folder + "/cut.jpg", folder + "/cut.png", As("PNG"));
    ASSERT_TRUE(cut.ok) << cut.error;
    EXPECT_EQ(cut.warning, "cut.jpg is damaged; what could be read was converted");
    // The width is still 300 because the header lies inside the first 3000 bytes; only the pixel
    // data was cut.
    EXPECT_EQ(Measure(ReadFile(folder + "/cut.png"), "PNG").width, 300u);

    const Outcome fine = Convert(folder + "/whole.jpg", folder + "/whole.png", As("PNG"));
    ASSERT_TRUE(fine.ok) << fine.error;
    EXPECT_EQ(fine.warning, "");

    // One object reads the cut file and then the whole one. The warning from the first read must
    // be cleared by the second read, not carried over.
    IImgConvert* object = CrceateImgConvert();
    EXPECT_STREQ(object->GetWarningText(), "");
    ASSERT_TRUE(object->ReadImage((folder + "/cut.jpg").c_str()));
    EXPECT_STRNE(object->GetWarningText(), "");
    ASSERT_TRUE(object->ReadImage((folder + "/whole.jpg").c_str()));
    EXPECT_STREQ(object->GetWarningText(), "");
    ReleaseImgConvert(object);
}

// A HEIF picture is read from its file again when it is decoded: a file cut
// short in between fails as unreadable, naming the source, and leaves no
// output behind.
TEST(Damaged, AHeifFileCutAfterItWasReadFailsWithoutAnOutput)
{
    const std::string folder = NewFolder("cut-heif");
    // Larger than what the reader reads ahead, so the coded picture is read later.
    const Bytes whole = MakeHeif("HEVC", 1024, 1024);
    ASSERT_GT(whole.size(), 64u << 10);
    // The source is rewritten on each pass because the previous pass cut it to half its size.
    for (const char* format : {"JPG", "PNG"}) {
        const std::string source = folder + "/photo.heic", target = folder + "/out." + format;
        WriteFile(source, whole);
        IImgConvert* object = CrceateImgConvert();
        ASSERT_TRUE(object->ReadImage(source.c_str())) << object->GetErrorText();
        // The file is shortened after ReadImage succeeded but before PrepareAfterRead and the
        // write, which is the step that reads the coded picture again.
        std::filesystem::resize_file(source, whole.size() / 2);
        object->PrepareAfterRead();
        // && stops at the first call that fails, so whichever of the three fails, the code and
        // text checked below come from that call.
        EXPECT_FALSE(object->SetOutputFormat(format) && object->SetOutputQuality(90, format, 0) &&
                     object->WriteImage(target.c_str()))
            << format;
        EXPECT_EQ(object->GetErrorCode(), ImgErrorCode::Unreadable) << format;
        EXPECT_EQ(std::string(object->GetErrorText()), "photo.heic changed while it was read") << format;
        // A failed write must leave no partial output file.
        EXPECT_FALSE(std::filesystem::exists(target)) << format;
        ReleaseImgConvert(object);
    }
}

// Whichever step sees the request, the code is Cancelled and the text names
// the source, not the output being written.
TEST_F(Failures, ACancelledReadOrWriteReportsCancelledAndNamesTheSource)
{
    // Builds a case runner. The tag passed to CancelOn picks the step where the cancel is seen.
    // For "Resiz" a resize to 150 x 600 is added, because without a resize that step would not
    // run.
    auto cancel = [](const char* source, const char* format, const char* tag) {
        return [=] {
            Options options = As(format).CancelOn(tag);
            if (std::string(tag) == "Resiz")
                options.Resize(150, 600);
            return ToOut(source, options);
        };
    };
    const Case cases[] = {
        {"before the read",
         [] {
             Options options;
             // Cancellation is already requested before the read starts, which gives the "before
             // it was read" wording.
             options.cancelledBefore = true;
             return ToOut("a.png", options);
         },
         Code::Cancelled, "a.png was cancelled before it was read"},
        {"png read", cancel("big.png", "JPG", "Load/"), Code::Cancelled, "big.png was cancelled"},
        {"resize", cancel("big.png", "JPG", "Resiz"), Code::Cancelled, "big.png was cancelled while it was resized"},
        {"tiff write", cancel("big.png", "TIFF", "Save/"), Code::Cancelled, "big.png was cancelled"},
        {"jpg write", cancel("big.png", "JPG", "Save/"), Code::Cancelled, "big.png was cancelled"},
        {"main road write", cancel("big.heic", "JPG", "Save/"), Code::Cancelled, "big.heic was cancelled"},
        {"mat write", cancel("big.png", "MAT", "Save/"), Code::Cancelled, "big.png was cancelled"},
        {"pdf write", cancel("anim.gif", "PDF", "Save/"), Code::Cancelled, "anim.gif was cancelled"},
        {"mpc write", cancel("big.png", "MPC", "Save/"), Code::Cancelled, "big.png was cancelled"},
    };
    for (const Case& c : cases)
        Check(c);
}

} // namespace
} // namespace test
