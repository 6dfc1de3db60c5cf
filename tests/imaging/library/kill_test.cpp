// A conversion killed while it saves, as by a crash or a power cut, must
// leave the output folder holding the engine's empty reservation or the
// complete picture, never a partly written picture under the user's name
// nor any other file. Where the file system has no unnamed files, a hidden
// temporary name beside them is all that may remain.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <set>

#include "child_process.h"
#include "support.h"
#include "wait.h"

namespace test {
namespace {

struct Report {
    int done = 0, total = 0;
};

struct ChildRun {
    std::vector<Report> reports;
    bool killed = false;
    std::string end; // the child's last line when it was not killed
};

// Converts in a child process that waits for an answer at every save
// report; kills it at report `killAt` (counted from 0), or never when negative.
ChildRun ConvertInChild(const char* program, const std::string& source, const std::string& target,
                        const std::string& format, int killAt)
{
    static const std::string temporary = NewFolder("kill-temporary");
    ChildProcess child({program, source, target, format, temporary});
    ChildRun run;
    while (const std::optional<std::string> line = child.ReadLine(testsupport::kWaitBound)) {
        Report report;
        if (std::sscanf(line->c_str(), "save %d %d", &report.done, &report.total) != 2) {
            run.end = *line;
            break;
        }
        run.reports.push_back(report);
        if (static_cast<int>(run.reports.size()) - 1 == killAt) {
            run.killed = child.Kill();
            break;
        }
        child.WriteLine("go");
    }
    if (!run.killed)
        child.Wait(testsupport::kWaitBound);
    return run;
}

// The reports to kill at: the first, the first, middle and last of the
// longest write (the steps with the largest total) and the very last.
std::vector<int> KillPoints(const std::vector<Report>& reports)
{
    int largest = 0;
    for (const Report& r : reports)
        largest = std::max(largest, r.total);
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(reports.size()); ++i)
        if (reports[i].total == largest) {
            first = first < 0 ? i : first;
            last = i;
        }
    std::set<int> points = {0, first, (first + last) / 2, last, static_cast<int>(reports.size()) - 1};
    return {points.begin(), points.end()};
}

// The file's bytes without the MPC header's "date:" lines, which tell when
// the conversion ran.
Bytes Undated(const Bytes& data)
{
    static const std::string kMpc = "id=MagickPixelCache";
    if (data.size() < kMpc.size() || !std::equal(kMpc.begin(), kMpc.end(), data.begin()))
        return data;
    Bytes kept;
    for (size_t at = 0; at < data.size();) {
        const size_t end =
            std::min<size_t>(std::find(data.begin() + at, data.end(), '\n') - data.begin() + 1, data.size());
        if (std::string(data.begin() + at, data.begin() + end).rfind("date:", 0) != 0)
            kept.insert(kept.end(), data.begin() + at, data.begin() + end);
        at = end;
    }
    return kept;
}

std::string Describe(const std::string& folder)
{
    std::string text;
    for (const std::string& name : ListFolder(folder))
        text +=
            (text.empty() ? "" : ", ") + name + " (" + std::to_string(ReadFile(folder + "/" + name).size()) + " bytes)";
    return text.empty() ? "nothing" : text;
}

// The library's hidden temporary names.
bool Temporary(const std::string& name) { return name.rfind(".converting-", 0) == 0; }

// Kills `program` converting at several save reports and checks each time
// what is left; names `Temporary` allows may remain beside the outputs.
void KillWhileSaving(const char* program, bool hiddenAllowed)
{
    struct Case {
        const char* name;
        const char* source;
        const char* format;
        std::vector<std::string> outputs; // the target first
    };
    const Case cases[] = {{"PNG to BMP", "big.png", "BMP", {"out.bmp"}},
                          {"HEIC to JPEG, streamed", "big.heic", "JPG", {"out.jpg"}},
                          {"PNG to the MPC pair", "big.png", "MPC", {"out.mpc", "out.cache"}}};
    const std::string sources = NewFolder("kill-sources");
    WriteFile(sources + "/big.png", MakePicture("PNG", 3000, 600));
    WriteFile(sources + "/big.heic", MakeHeif("HEVC", 768, 1024));
    for (const Case& c : cases) {
        const std::string source = sources + "/" + c.source;
        // Uninterrupted, the reserved name gets the picture and nothing else appears.
        const std::string whole = NewFolder("kill-whole");
        WriteFile(whole + "/" + c.outputs[0], {});
        const ChildRun full = ConvertInChild(program, source, whole + "/" + c.outputs[0], c.format, -1);
        ASSERT_EQ(full.end, "done ok") << c.name;
        std::vector<std::string> expected = c.outputs;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(ListFolder(whole), expected) << c.name;
        std::vector<Bytes> complete;
        for (const std::string& name : c.outputs)
            complete.push_back(Undated(ReadFile(whole + "/" + name)));
        ASSERT_FALSE(complete[0].empty()) << c.name;
        // The same bytes as a conversion in this process.
        const std::string here = NewFolder("kill-here");
        WriteFile(here + "/" + c.outputs[0], {});
        ASSERT_TRUE(Convert(source, here + "/" + c.outputs[0], As(c.format)).ok) << c.name;
        for (size_t i = 0; i < c.outputs.size(); ++i)
            EXPECT_EQ(Undated(ReadFile(here + "/" + c.outputs[i])), complete[i]) << c.name << " " << c.outputs[i];

        for (const int point : KillPoints(full.reports)) {
            const std::string folder = NewFolder("kill-output");
            WriteFile(folder + "/" + c.outputs[0], {});
            const ChildRun run = ConvertInChild(program, source, folder + "/" + c.outputs[0], c.format, point);
            ASSERT_TRUE(run.killed) << c.name << " at report " << point;
            std::vector<std::string> left = ListFolder(folder);
            if (hiddenAllowed)
                std::erase_if(left, Temporary);
            bool reservation =
                left == std::vector<std::string>{c.outputs[0]} && ReadFile(folder + "/" + c.outputs[0]).empty();
            bool picture = left == expected;
            for (size_t i = 0; picture && i < c.outputs.size(); ++i)
                picture = Undated(ReadFile(folder + "/" + c.outputs[i])) == complete[i];
            const Report& at = full.reports[point];
            std::cout << c.name << ": killed at save report " << point + 1 << " of " << full.reports.size() << " ("
                      << at.done << "/" << at.total << "), left " << Describe(folder)
                      << (reservation ? ": the empty reservation"
                          : picture   ? ": the complete picture"
                                      : "")
                      << "\n";
            EXPECT_TRUE(reservation || picture)
                << c.name << " killed at report " << point << " left " << Describe(folder);
        }
    }
}

TEST(Kill, DuringTheSaveLeavesTheEmptyReservationOrTheCompletePicture) { KillWhileSaving(CONVERT_CHILD, false); }

TEST(Kill, WithoutUnnamedFilesOnlyAHiddenTemporaryNameMayRemain)
{
    KillWhileSaving(CONVERT_CHILD_NO_UNNAMED_FILES, true);
}

} // namespace
} // namespace test
