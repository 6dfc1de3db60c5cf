// Shortcuts are desktop entries: checked with desktop-file-validate and
// started through GIO, as a menu or file manager starts them.
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "sys/versions.h"
#include "temp_dir.h"
#include "text/convert.h"
#include "wait.h"

namespace {

// desktop-file-validate's verdict: empty when the entry is valid.
std::string Validate(const std::string& path)
{
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    const gchar* argv[] = {"desktop-file-validate", path.c_str(), nullptr};
    // G_SPAWN_SEARCH_PATH finds the tool on PATH. If it cannot start, a nonempty message is
    // returned, so the test fails with the reason rather than passing.
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err,
                      &status, nullptr))
        return "desktop-file-validate cannot run (package desktop-file-utils)";
    // When the exit status shows failure, the verdict is the tool's stdout followed by its stderr.
    // Both buffers are freed either way.
    std::string verdict = g_spawn_check_wait_status(status, nullptr) ? "" : std::string(out) + err;
    g_free(out);
    g_free(err);
    return verdict;
}

mode_t Umask()
{
    // umask can only be read by setting it, so it is set to 0 and restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

TEST(Shortcut, StartsTheTargetWithEachArgumentWhole)
{
    TempDir tmp;
    // The target records its folder and its arguments, one a line.
    tmp.Put("my tools/run it.sh", "#!/bin/sh\n"
                                  "out=\"$(dirname \"$0\")/args\"\n"
                                  "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.part\"\n"
                                  "mv \"$out.part\" \"$out\"\n");
    // The script writes args.part and then renames it, so the wait below never reads a
    // half-written file. It must be executable for the launch to run it.
    ASSERT_EQ(::chmod(tmp.File("my tools/run it.sh").c_str(), 0755), 0);
    const std::string entry = tmp.File("menu/sub/Photo Converter.desktop"); // folders made on the way
    // The arguments mix double and single quotes, backslashes, $, backquotes, ~ and ;, and the
    // target's path holds spaces. Each argument must reach the script whole and unexpanded. The
    // newline in the comment must come out escaped in the entry.
    ASSERT_TRUE(CreateShortcut(Utf8ToUnicode(entry), tmp.W("my tools/run it.sh"),
                               LR"(--out "/tmp/a b" 100% $HOME 'x\y' "q\"uote" `id` ~ ;)", L"Converts photos\nfast",
                               L"/opt/converter/icon.png", 3));

    struct stat st {};
    ASSERT_EQ(::stat(entry.c_str(), &st), 0);
    // The entry is made 0755 less the process umask, so a umask of 022 leaves 0755 and 077 leaves
    // 0700.
    EXPECT_EQ(st.st_mode & 0777, 0755 & ~Umask());
    EXPECT_EQ(Validate(entry), "");
    const std::string text = tmp.Get("menu/sub/Photo Converter.desktop");
    EXPECT_NE(text.find("Name=Photo Converter\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Comment=Converts photos\\nfast\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Icon=/opt/converter/icon.png\n"), std::string::npos) << text;

    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
    ASSERT_NE(info, nullptr);
    GError* error = nullptr;
    // GIO launches the entry the way a menu would; any error message is printed with the failure.
    EXPECT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error)) << (error ? error->message : "");
    g_clear_error(&error);
    g_object_unref(info);
    ASSERT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(tmp / "my tools/args"); }));
    // The first line is the working folder, expected to be the shortcut's own folder menu/sub.
    // Then comes one line for each argument, proving that none was split, unquoted wrongly or
    // expanded by a shell.
    EXPECT_EQ(tmp.Get("my tools/args"),
              tmp.File("menu/sub") + "\n--out\n/tmp/a b\n100%\n$HOME\nx\\y\nq\"uote\n`id`\n~\n;\n");
}

TEST(Shortcut, RefusesWhatItCannotWrite)
{
    TempDir tmp;
    tmp.Put("file", "x");
    tmp.Put("kept.desktop", "mine");
    struct Case {
        const char* what;
        std::string shortcut;
        std::wstring arguments;
    } cases[] = {
        {"an argument with an open quote", tmp.File("kept.desktop"), L"--out \"/tmp/a"},
        {"a folder that cannot be made", tmp.File("file/s.desktop"), L""},
        {"no file name", "", L""},
    };
    // Each case must be refused: an unbalanced quote, a parent path that runs through a regular
    // file, and an empty name.
    for (const auto& c : cases)
        EXPECT_FALSE(CreateShortcut(Utf8ToUnicode(c.shortcut), L"/bin/true", c.arguments, L"", L"", 0)) << c.what;
    // A refused shortcut leaves the existing file of that name unchanged.
    EXPECT_EQ(tmp.Get("kept.desktop"), "mine");
    EXPECT_FALSE(std::filesystem::exists(tmp / "file/s.desktop"));
}
