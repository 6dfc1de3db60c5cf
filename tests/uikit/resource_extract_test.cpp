/*
 * Checks that ExtractResourceToFile copies an embedded resource's bytes to a file path only while
 * an SApplication exists, and that it matches type and name without regard to case. On each
 * failing call it must leave the existing target and its folder as they were. The resource bytes
 * include a zero. The final directory listing shows that neither the successful nor the failing
 * calls left any extra file behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "soui/app.h"
#include "temp_dir.h"
#include "uikit/resource_extract.h"

namespace fs = std::filesystem;

TEST(ResourceExtract, ExtractResourceToFileReplacesTheTargetWholeOrNotAtAll)
{
    TempDir dir;
    static const unsigned char kBytes[] = {'P', 'N', 'G', 0, 1, 2, 3};
    const SOUI::EmbeddedResource table[] = {{"DATA", "blob", kBytes, sizeof kBytes}};
    // The length constructor keeps the embedded zero byte; a C-string constructor would stop at
    // it.
    const std::string bytes(reinterpret_cast<const char*>(kBytes), sizeof kBytes);
    // These old contents are longer than the seven resource bytes, so a write that did not
    // truncate would leave old text behind and fail the comparison after the second extraction.
    dir.Put("kept", "old contents, longer than the resource");

    // Before the SApplication below exists, there is no registered resource table to read from and
    // the call returns false.
    EXPECT_FALSE(ExtractResourceToFile(L"DATA", L"blob", dir.W("kept"))) << "no application object";
    {
        SOUI::SApplication app;
        app.AddEmbeddedResources(table, 1);
        EXPECT_TRUE(ExtractResourceToFile(L"DATA", L"blob", dir.W("new")));
        EXPECT_EQ(dir.Get("new"), bytes);
        EXPECT_TRUE(ExtractResourceToFile(L"data", L"BLOB", dir.W("kept"))) << "names compare without case";
        EXPECT_EQ(dir.Get("kept"), bytes);

        dir.Put("kept", "old");
        fs::create_directory(dir.Path() / "folder");
        struct Failure {
            const wchar_t* type;
            const wchar_t* name;
            std::string target;
        };
        const Failure failures[] = {
            {L"DATA", L"missing", "kept"},     // no such resource
            {L"DATA", L"blob", "no-folder/x"}, // the folder is not there
            {L"DATA", L"blob", "folder"},      // a folder cannot be replaced by a file
            {L"", L"blob", "kept"},
        };
        for (const Failure& f : failures)
            EXPECT_FALSE(ExtractResourceToFile(f.type, f.name, dir.W(f.target))) << f.target;
        EXPECT_EQ(dir.Get("kept"), "old");
        EXPECT_TRUE(fs::is_directory(dir.Path() / "folder"));
        EXPECT_FALSE(fs::exists(dir.Path() / "no-folder"));
    }
    // Nothing but the files above: no temporary file stayed behind.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "kept", "new"}));
}
