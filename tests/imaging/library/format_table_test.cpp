// Every output name and every input extension of the program's format
// table (the engine's, read here), over small generated files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "fixtures.h"
#include "support.h"
#include "tables/format_table.h"

namespace test {
namespace {

// The program's format names are ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// One column of the rows, narrowed.
std::vector<std::string> Column(const std::vector<CImgFormat>& rows, std::wstring CImgFormat::*field)
{
    std::vector<std::string> column;
    for (const CImgFormat& row : rows)
        column.push_back(Narrow(row.*field));
    return column;
}

// The output names and the input extensions, from the program's own table.
const std::vector<std::string>& Outputs()
{
    static const std::vector<std::string> names = Column(GetOutputFormats(), &CImgFormat::name);
    return names;
}

const std::vector<std::string>& Inputs()
{
    static const std::vector<std::string> exts = Column(GetInputFormats(), &CImgFormat::ext);
    return exts;
}

// Formats no library on this system can handle: they must fail with a text
// that names the format.
const std::set<std::string> kUnbuildable = {"FLIF", "BPG"};
// Input formats for which no file can be made here (no writer on this
// system and a structure too involved to build by hand): a file holding
// something else must fail cleanly.
const std::set<std::string> kNoFixture = {"pes", "pwp", "rla", "wmf", "wpg"};

constexpr size_t kWidth = 24, kHeight = 16;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The extension the program gives a file of output `name`.
std::string ExtensionOf(const std::string& name)
{
    return Narrow(FindImgFormatByName(std::wstring(name.begin(), name.end())).outputExt);
}

struct Measured {
    bool ok = false;
    uint32_t width = 0, height = 0;
    std::string error;
};

Measured Analyse(const std::string& path)
{
    IImgConvert* object = CrceateImgConvert();
    ImgConvertInfo info{};
    object->ReadImageInfo(&info, path.c_str(), 0, 0);
    Measured m{info.failed == 0, info.width, info.height, object->GetErrorText()};
    ReleaseImgConvert(object);
    return m;
}

uint32_t Le32At(const Bytes& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Size of an output that the library itself does not read back.
Measured MeasureOutputOnly(const std::string& name, const Bytes& data)
{
    Measured m;
    if (name == "MAT") {
        // Level-5 header, then the matrix: flags, then dimensions rows x columns (x 3).
        m.ok = data.size() > 200 && std::memcmp(data.data(), "MATLAB 5.0", 10) == 0 && Le32At(data, 128) == 14;
        m.height = Le32At(data, 128 + 8 + 16 + 8);
        m.width = Le32At(data, 128 + 8 + 16 + 12);
    } else if (name == "PDF") {
        const std::string text(data.begin(), data.end());
        m.ok = text.rfind("%PDF-", 0) == 0;
        const size_t box = text.find("/MediaBox [ 0 0 ");
        if (box != std::string::npos)
            std::sscanf(text.c_str() + box, "/MediaBox [ 0 0 %u %u", &m.width, &m.height);
    } else if (name == "BRF") {
        // Braille text with a header naming the picture's size.
        const std::string text(data.begin(), data.end());
        m.ok = std::sscanf(text.c_str(), "Width: %u\nHeight: %u", &m.width, &m.height) == 2;
    } else {
        const Size size = Measure(data, name == "PBM" ? "PNM" : name);
        m.ok = size.width > 0;
        m.width = uint32_t(size.width);
        m.height = uint32_t(size.height);
    }
    return m;
}

// Converts `source` to every output name, into `folder`.
void WriteOutputs(const std::string& folder, const std::string& source, std::map<std::string, Outcome>& outcomes,
                  std::map<std::string, std::string>& outputs)
{
    for (const std::string& name : Outputs()) {
        const std::string target = folder + "/out-" + name + "." + ExtensionOf(name);
        WriteFile(target, {}); // the engine's reserved empty file
        outcomes[name] = Convert(source, target, As(name));
        outputs[name] = target;
    }
}

class FormatTable : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = NewFolder("table");
        source = folder + "/source.png";
        WriteFile(source, MakePicture("PNG", kWidth, kHeight));
        WriteOutputs(folder, source, outcomes, outputs);
    }
    static std::string folder, source;
    static std::map<std::string, Outcome> outcomes;
    static std::map<std::string, std::string> outputs;
};
std::string FormatTable::folder, FormatTable::source;
std::map<std::string, Outcome> FormatTable::outcomes;
std::map<std::string, std::string> FormatTable::outputs;

TEST_F(FormatTable, EveryOutputNameWritesANonEmptyFileThatReadsBackAtItsSize)
{
    for (const std::string& name : Outputs()) {
        SCOPED_TRACE(name);
        const Outcome& outcome = outcomes[name];
        const Bytes data = ReadFile(outputs[name]);
        if (kUnbuildable.count(name)) {
            EXPECT_FALSE(outcome.ok);
            EXPECT_NE(outcome.error.find(name), std::string::npos) << outcome.error;
            EXPECT_TRUE(data.empty());
            continue;
        }
        ASSERT_TRUE(outcome.ok) << outcome.error;
        ASSERT_FALSE(data.empty());
        const std::string ext = ExtensionOf(name);
        const bool readable = std::find(Inputs().begin(), Inputs().end(), ext) != Inputs().end();
        const Measured m = readable ? Analyse(outputs[name]) : MeasureOutputOnly(name, data);
        ASSERT_TRUE(m.ok) << m.error;
        if (name == "HRZ") {
            EXPECT_EQ(m.width, 256u); // the format has one fixed size
        } else {
            EXPECT_EQ(m.width, kWidth);
            EXPECT_EQ(m.height, kHeight);
        }
    }

    // The PNG variants force their depth and palette.
    struct Case {
        const char* name;
        size_t depth;
        bool palette;
    };
    for (const Case c : {Case{"PNG8", 8, true}, Case{"PNG24", 8, false}, Case{"PNG48", 16, false},
                         Case{"PNG64", 16, false}, Case{"PNG32", 8, false}}) {
        const Bytes data = ReadFile(outputs[c.name]);
        // PNG colour type sits at byte 25: 3 is a palette.
        ASSERT_GT(data.size(), 26u);
        EXPECT_EQ(data[25] == 3, c.palette) << c.name;
        EXPECT_EQ(data[24], c.depth) << c.name;
    }
    // An MPC output is two files: nothing else may appear beside the outputs.
    EXPECT_TRUE(Exists(folder + "/out-MPC.cache"));
    for (const std::string& file : ListFolder(folder))
        EXPECT_TRUE(file == "source.png" || file.rfind("out-", 0) == 0) << file;
}

// The outputs the fixture of `ext` is made from: the output of the same name
// (a cursor starts from an icon), converted from `source` by the library, or
// written by MagickCore's own writer where `magickWriter` says so and it has one.
std::map<std::string, std::string> OutputsFor(const std::string& ext, const std::string& folder,
                                              const std::string& source, size_t width, size_t height, bool magickWriter)
{
    std::map<std::string, std::string> outputs;
    for (const std::string& name : Outputs()) {
        if (Lower(name) != ext && !(ext == "cur" && name == "ICO"))
            continue;
        const std::string target = folder + "/out-" + name + "." + ExtensionOf(name);
        const Bytes written = magickWriter && name != "MPC" ? MakePicture(name, width, height) : Bytes{};
        if (written.empty()) {
            WriteFile(target, {}); // the engine's reserved empty file
            Convert(source, target, As(name));
        } else {
            WriteFile(target, written);
        }
        outputs[name] = target;
    }
    return outputs;
}

struct InputFixture {
    Bytes data;
    size_t width = 0, height = 0; // 0: any size
};

InputFixture FixtureFor(const std::string& ext, const std::string& folder,
                        const std::map<std::string, std::string>& outputs, size_t width = kWidth,
                        size_t height = kHeight)
{
    const std::string upper = Upper(ext);
    if (upper == "MPC") {
        // The pixel file travels with the header.
        const std::string header = outputs.at("MPC");
        WriteFile(folder + "/fixture.cache", ReadFile(header.substr(0, header.size() - 4) + ".cache"));
    }
    if (outputs.count(upper) && !kUnbuildable.count(upper))
        return {ReadFile(outputs.at(upper)), upper == "HRZ" ? 256u : width, upper == "HRZ" ? 240u : height};
    static const std::set<std::string> raw = {"arw", "crw", "cr2", "cr3", "dng", "mrw", "nef", "orf", "pef"};
    if (raw.count(ext))
        return {MakeDng(width + 8, height + 8), 0, 0};
    if (ext == "heic")
        return {MakeHeif("HEVC", width, height), width, height};
    if (ext == "hif")
        return {MakeHeif("HEVC", width, height, 10), width, height};
    if (ext == "avif")
        return {MakeHeif("AV1", width, height), width, height};
    if (ext == "cur") {
        Bytes ico = ReadFile(outputs.at("ICO"));
        ico[2] = 2; // the header's type: 1 icon, 2 cursor
        return {ico, width, height};
    }
    if (ext == "dib" || ext == "dpx" || ext == "fax" || ext == "hrz" || ext == "jfif")
        return {MakePicture(ext == "jfif" ? "JPEG" : upper, width, height), ext == "hrz" ? 256u : 0, 0};
    if (ext == "pcd" || ext == "pcds") // one file format: MagickCore writes both alike
        return {MakePicture("PCD", width, height), 0, 0};
    if (ext == "emf")
        return {MakeEmf(width, height), 0, 0};
    if (ext == "pix")
        return {MakePix(width, height), width, height};
    if (ext == "sct")
        return {MakeSct(width, height), width, height};
    if (ext == "tim")
        return {MakeTim(width, height), width, height};
    if (ext == "xcf")
        return {MakeXcf(width, height), width, height};
    if (ext == "pfb")
        return {SystemPfb(), 0, 0};
    if (ext == "pfa")
        return {PfbToPfa(SystemPfb()), 0, 0};
    if (ext == "livp") {
        MakeLivp(folder + "/fixture.livp", MakeHeif("HEVC", width, height), "IMG_0001.HEIC");
        return {ReadFile(folder + "/fixture.livp"), width, height};
    }
    if (ext == "bpg")
        return {Bytes{'B', 'P', 'G', 0xFB, 0x00, 0x00, 0x18, 0x10}, 0, 0};
    return {Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}, 0, 0};
}

bool Buildable(const std::string& ext) { return !kUnbuildable.count(Upper(ext)) && !kNoFixture.count(ext); }

// One test per input extension, so that each stays short and names its format.
class FormatTableInput : public ::testing::TestWithParam<std::string> {};

TEST_P(FormatTableInput, ReadsAndConverts)
{
    const std::string ext = GetParam();
    const std::string inputs = NewFolder("inputs");
    const std::string source = inputs + "/source.png";
    WriteFile(source, MakePicture("PNG", kWidth, kHeight));
    const InputFixture fixture = FixtureFor(ext, inputs, OutputsFor(ext, inputs, source, kWidth, kHeight, false));
    ASSERT_FALSE(fixture.data.empty()) << "no fixture";
    const std::string path = inputs + "/fixture." + ext;
    WriteFile(path, fixture.data);
    const std::string target = inputs + "/fixture-" + ext + ".jpg";
    const Outcome outcome = Convert(path, target);
    if (!Buildable(ext)) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.error.find("fixture." + ext), std::string::npos) << outcome.error;
        return;
    }
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const Size size = Measure(ReadFile(target), "JPEG");
    EXPECT_GT(size.width, 0u);
    if (fixture.width) {
        EXPECT_EQ(size.width, fixture.width);
    }
    if (fixture.height) {
        EXPECT_EQ(size.height, fixture.height);
    }
    const Measured analysed = Analyse(path);
    EXPECT_TRUE(analysed.ok) << analysed.error;
    EXPECT_EQ(analysed.width, outcome.readWidth);
}

INSTANTIATE_TEST_SUITE_P(Every, FormatTableInput, ::testing::ValuesIn(Inputs()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Real-size pictures, an even and an odd width, in every input format that
// can be made here: the library reads each as MagickCore reads the file by
// name (the `convert` command's way), in size and pixels. Both sides are
// compared as sRGB: DPX, EXR and HDR hold linear values, which a PNG keeps
// with a gamma of 1 and a PPM encodes. A PCD is read at its 768 x 512 base
// size, the full photo, as the convert command reads it by default.
struct RealSizeCase {
    std::string ext;
    size_t width, height;
};

std::vector<RealSizeCase> RealSizeCases()
{
    std::vector<RealSizeCase> cases;
    for (const auto& [width, height] : {std::pair<size_t, size_t>{320, 240}, {321, 241}})
        for (const std::string& ext : Inputs())
            if (Buildable(ext))
                cases.push_back({ext, width, height});
    return cases;
}

class FormatTableRealSize : public ::testing::TestWithParam<RealSizeCase> {};

TEST_P(FormatTableRealSize, ReadsAsTheFileItself)
{
    const RealSizeCase c = GetParam();
    const std::string ext = c.ext;
    const std::string folder = NewFolder("real-size");
    const std::string source = folder + "/source.png";
    WriteFile(source, MakePicture("PNG", c.width, c.height));
    // MagickCore's own writers make the pictures of the formats it writes;
    // the library only those of the rest.
    const std::map<std::string, std::string> outputs = OutputsFor(ext, folder, source, c.width, c.height, true);
    const std::string inputs = NewFolder("real-size-inputs");
    const InputFixture fixture = FixtureFor(ext, inputs, outputs, c.width, c.height);
    ASSERT_FALSE(fixture.data.empty()) << "no fixture";
    const std::string path = inputs + "/fixture." + ext;
    WriteFile(path, fixture.data);
    const std::string target = inputs + "/fixture-" + ext + ".png";
    const Outcome outcome = Convert(path, target, As("PNG"));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const Pixels ours = DecodePixels(ReadFile(target), "PNG");
    const Pixels theirs = ReadPixelsAsConvert({path}).front();
    if (theirs.rgb.empty())
        return; // camera raw, EMF, LIVP: the convert command does not read them here
    EXPECT_EQ(ours.width, theirs.width);
    EXPECT_EQ(ours.height, theirs.height);
    EXPECT_LE(MeanDifference(ours, theirs), 1.0);
}

// The PNG that every comparison starts from is read alike by both sides.
TEST(FormatTableRealSizeSource, TheConvertCommandReadsHere)
{
    const std::string folder = NewFolder("real-size-source");
    WriteFile(folder + "/source.png", MakePicture("PNG", 320, 240));
    const Pixels theirs = ReadPixelsAsConvert({folder + "/source.png"}).front();
    ASSERT_FALSE(theirs.rgb.empty()) << theirs.error;
    EXPECT_EQ(theirs.width, 320u);
}

INSTANTIATE_TEST_SUITE_P(Every, FormatTableRealSize, ::testing::ValuesIn(RealSizeCases()),
                         [](const ::testing::TestParamInfo<RealSizeCase>& info) {
                             return info.param.ext + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
} // namespace test
