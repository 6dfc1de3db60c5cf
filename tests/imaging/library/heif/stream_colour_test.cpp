// The colours of HEVC pictures as their files describe them: an 'nclx'
// box wins, else the stream's video usability information (range and
// matrix), else what HEVC infers (limited range); a colour profile decides
// neither. Pictures coded losslessly with chosen signals, single and as
// grids, 8 and 10 bits, into JPEG (the direct road, or libheif's for
// matrices a JPEG does not hold) and PNG (libheif's road), each against
// the ITU-T H.273 reading of the very samples that were coded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "heif_grid.h"
#include "heif_items.h"
#include "support.h"

namespace test {
namespace {

using testsupport::StreamSignal;
using testsupport::YccPlanes;

enum class Colr { None, Icc, NclxFull, NclxLimited };

// Smooth planes well inside the limited range, so no road clips a sample
// another does not, and chroma upsampling methods agree.
YccPlanes Planes(unsigned width, unsigned height, int bits, unsigned left = 0, unsigned top = 0)
{
    YccPlanes planes;
    planes.width = width;
    planes.height = height;
    planes.bits = bits;
    const double unit = double(1 << (bits - 8));
    const auto at = [&](double value) { return uint16_t(std::lround(value * unit)); };
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            planes.plane[0].push_back(at(40 + 170.0 * (x + left) / 127));
    const unsigned cw = (width + 1) / 2, ch = (height + 1) / 2;
    for (unsigned y = 0; y < ch; ++y)
        for (unsigned x = 0; x < cw; ++x) {
            const double u = (x + left / 2) / 64.0, v = (y + top / 2) / 64.0;
            planes.plane[1].push_back(at(96 + 64 * v));
            planes.plane[2].push_back(at(160 - 64 * (u + v) / 2));
        }
    return planes;
}

// 8-bit RGB of the whole picture by H.273: the samples read at the range
// and with the matrix that apply.
Pixels Reference(const YccPlanes& planes, bool fullRange, int matrix)
{
    const double kr = matrix == 1 ? 0.2126 : 0.299, kb = matrix == 1 ? 0.0722 : 0.114;
    const int bits = planes.bits;
    const double unit = double(1 << (bits - 8)), top = double((1 << bits) - 1);
    Pixels out;
    out.width = planes.width;
    out.height = planes.height;
    const unsigned cw = (planes.width + 1) / 2;
    for (unsigned y = 0; y < planes.height; ++y)
        for (unsigned x = 0; x < planes.width; ++x) {
            const double ys = planes.plane[0][y * planes.width + x];
            const double cb = planes.plane[1][(y / 2) * cw + x / 2], cr = planes.plane[2][(y / 2) * cw + x / 2];
            const double ey = fullRange ? ys / top : (ys - 16 * unit) / (219 * unit);
            const double half = fullRange ? double(1 << (bits - 1)) : 128 * unit;
            const double span = fullRange ? top : 224 * unit;
            const double pb = (cb - half) / span, pr = (cr - half) / span;
            const double r = ey + 2 * (1 - kr) * pr, b = ey + 2 * (1 - kb) * pb;
            const double g = (ey - kr * r - kb * b) / (1 - kr - kb);
            for (double channel : {r, g, b})
                out.rgb.push_back(uint8_t(std::clamp(std::lround(channel * 255), 0L, 255L)));
        }
    return out;
}

struct Row {
    Colr colr;
    StreamSignal stream;
    int matrix; // of the stream's signal and of the 'nclx' box
};

std::string ColrBox(const Row& row)
{
    switch (row.colr) {
    case Colr::Icc:
        return testsupport::IccColr(testsupport::SrgbProfile());
    case Colr::NclxFull:
    case Colr::NclxLimited:
        return testsupport::Nclx(1, 13, row.matrix, row.colr == Colr::NclxFull);
    default:
        return "";
    }
}

// A single picture, or a grid of 2 x 2 tiles of 32 x 32 whose last column
// and row are cropped, each tile coded with the row's stream signal.
std::string File(const Row& row, bool grid, int bits, YccPlanes& whole)
{
    const unsigned width = grid ? 60 : 64, height = grid ? 56 : 48;
    whole = Planes(width, height, bits);
    testsupport::HeifFile file;
    const std::string colr = ColrBox(row);
    if (!grid) {
        const testsupport::CodedPicture coded = testsupport::EncodeLossless(whole, row.stream);
        file.primaries = {1};
        file.items = {{1, "hvc1", coded.data}};
        file.properties = {coded.hvcC, testsupport::Ispe(width, height)};
        file.entries = {{1, {{1, true}, {2, false}}}};
        if (!colr.empty()) {
            file.properties.push_back(colr);
            file.entries[0].second.push_back({3, false});
        }
        return testsupport::WriteHeifFile(file);
    }
    file.primaries = {5};
    for (uint32_t t = 0; t < 4; ++t) {
        const unsigned left = 32 * (t % 2), top = 32 * (t / 2);
        YccPlanes tile = Planes(32, 32, bits, left, top);
        // Past the canvas the tile repeats nothing of it: its samples are
        // cropped away.
        for (unsigned y = 0; y < 32 && top + y < height; ++y)
            for (unsigned x = 0; x < 32 && left + x < width; ++x)
                tile.plane[0][y * 32 + x] = whole.plane[0][(top + y) * width + left + x];
        for (unsigned y = 0; y < 16 && (top / 2) + y < (height + 1) / 2; ++y)
            for (unsigned x = 0; x < 16 && left / 2 + x < (width + 1) / 2; ++x)
                for (int c = 1; c < 3; ++c)
                    tile.plane[c][y * 16 + x] = whole.plane[c][(top / 2 + y) * ((width + 1) / 2) + left / 2 + x];
        const testsupport::CodedPicture coded = testsupport::EncodeLossless(tile, row.stream);
        file.items.push_back({t + 1, "hvc1", coded.data});
        file.properties.push_back(coded.hvcC);
        file.entries.push_back({t + 1, {{t + 1, true}, {5, false}}});
    }
    file.items.push_back({5, "grid", testsupport::GridData(2, 2, width, height)});
    file.references = {{"dimg", 5, {1, 2, 3, 4}}};
    file.properties.push_back(testsupport::Ispe(32, 32));
    file.properties.push_back(testsupport::Ispe(width, height));
    file.entries.push_back({5, {{6, false}}});
    if (!colr.empty()) {
        file.properties.push_back(colr);
        file.entries.back().second.push_back({7, false});
    }
    return testsupport::WriteHeifFile(file);
}

const char* Name(Colr colr)
{
    static const char* const names[] = {"no colr", "ICC", "nclx full", "nclx limited"};
    return names[int(colr)];
}

// Every row of the table for one layout and depth: each output within a
// level per sample (mean) of the H.273 reading.
void CheckTable(bool grid, int bits)
{
    constexpr double kMean = 1.0;
    const StreamSignal full{true, true, 1, 13, 6}, limited{true, false, 1, 13, 6}, unsaid{false, false, 2, 2, 2};
    std::vector<Row> rows;
    for (Colr colr : {Colr::None, Colr::Icc, Colr::NclxFull, Colr::NclxLimited})
        for (const StreamSignal& stream : {full, limited, unsaid})
            for (int matrix : {6, 1}) {
                const bool boxSays = colr == Colr::NclxFull || colr == Colr::NclxLimited;
                if (!stream.present && !boxSays && matrix != 6)
                    continue; // nothing names a matrix: one row is enough
                Row row{colr, stream, matrix};
                if (stream.present)
                    row.stream.matrix = matrix;
                rows.push_back(row);
            }
    for (const Row& row : rows) {
        const std::string name = std::string(Name(row.colr)) + ", stream " +
                                 (!row.stream.present    ? "silent"
                                  : row.stream.fullRange ? "full"
                                                         : "limited") +
                                 ", matrix " + std::to_string(row.matrix) + (grid ? ", grid" : ", single") + ", " +
                                 std::to_string(bits) + "-bit";
        SCOPED_TRACE(name);
        YccPlanes planes;
        const std::string file = File(row, grid, bits, planes);
        const bool boxSays = row.colr == Colr::NclxFull || row.colr == Colr::NclxLimited;
        const bool fullRange = boxSays ? row.colr == Colr::NclxFull : row.stream.present && row.stream.fullRange;
        const int matrix = boxSays || row.stream.present ? row.matrix : 2;
        const Pixels expected = Reference(planes, fullRange, matrix);
        const std::string folder = NewFolder("colours");
        WriteFile(folder + "/photo.heic", Bytes(file.begin(), file.end()));
        for (const char* format : {"JPG", "PNG"}) {
            SCOPED_TRACE(format);
            const std::string target = folder + "/out." + format;
            Options options = As(format);
            options.quality = 100;
            const Outcome outcome = Convert(folder + "/photo.heic", target, options);
            ASSERT_TRUE(outcome.ok) << outcome.error;
            const Pixels ours = DecodePixels(ReadFile(target), format);
            ASSERT_EQ(ours.width, expected.width);
            ASSERT_EQ(ours.height, expected.height);
            EXPECT_LE(MeanDifference(ours, expected), kMean);
        }
    }
}

TEST(StreamColours, SinglePicturesAt8Bits) { CheckTable(false, 8); }
TEST(StreamColours, SinglePicturesAt10Bits) { CheckTable(false, 10); }
TEST(StreamColours, GridsAt8Bits) { CheckTable(true, 8); }
TEST(StreamColours, GridsAt10Bits) { CheckTable(true, 10); }

} // namespace
} // namespace test
