// Installing makes a desktop program: an entry in the applications menu that
// starts the installed program, its icon in the hicolor sizes, and binaries
// that carry the program's version.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "installed_app.h"
#include "sys/versions.h"
#include "text/convert.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class AppInstallTest : public InstalledAppTest {};

TEST_F(AppInstallTest, InstallsADesktopEntryTheIconAndVersionedBinaries)
{
    AppSandbox root;
    // Install runs the installer into the sandbox's prefix. A non-zero status ends the test,
    // because every later check reads files the install would have written.
    const ToolResult install = root.Install();
    ASSERT_EQ(install.status, 0) << install.output;

    const fs::path entry = root.Prefix() / "share/applications/bvheicconverter.desktop";
    // desktop-file-validate exits non-zero on a malformed entry. Its output is printed with the
    // failure, and the keys are still read below.
    const ToolResult valid = RunTool({"desktop-file-validate", entry.string()}, 30s);
    EXPECT_EQ(valid.status, 0) << valid.output;
    GKeyFile* keys = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(keys, entry.c_str(), G_KEY_FILE_NONE, nullptr));
    gchar* exec = g_key_file_get_string(keys, "Desktop Entry", "Exec", nullptr);
    gchar* icon = g_key_file_get_string(keys, "Desktop Entry", "Icon", nullptr);
    ASSERT_NE(exec, nullptr);
    gchar** argv = nullptr;
    // g_shell_parse_argv splits Exec as a shell would, so a quoted path with spaces still counts
    // as one argument. A count of 1 means the entry passes no field codes or extra arguments.
    ASSERT_TRUE(g_shell_parse_argv(exec, nullptr, &argv, nullptr)) << exec;
    EXPECT_EQ(g_strv_length(argv), 1u) << exec;
    EXPECT_EQ(fs::path(argv[0]), fs::path(root.Program())) << "the entry starts the installed program";
    EXPECT_STREQ(icon, "bvheicconverter");
    g_strfreev(argv);
    g_free(exec);
    g_free(icon);
    g_key_file_free(keys);

    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        const fs::path png = root.Prefix() / "share/icons/hicolor" / dims / "apps/bvheicconverter.png";
        int width = 0, height = 0;
        // gdk_pixbuf_get_file_info reads the image size and returns null when the file is missing
        // or unreadable, so the loop stops at the first absent size.
        ASSERT_NE(gdk_pixbuf_get_file_info(png.c_str(), &width, &height), nullptr) << png;
        EXPECT_EQ(width, size) << png;
        EXPECT_EQ(height, size) << png;
    }
    EXPECT_TRUE(fs::exists(root.Prefix() / "share/icons/hicolor/scalable/apps/bvheicconverter.svg"));

    // Every binary of the program carries its version, and only those do.
    const fs::path folder = root.Prefix() / "lib/BVHEICConverter";
    for (const char* file : {"BVHEICConverter", "TvUp", "libTvmImageConvert2022.so", "libTvmImageCodecs.so",
                             "libcatchhelper.so", "libvip.so", "libadv.so", "libnode.so", "libtvly.so"}) {
        // Each path goes through Utf8ToUnicode before the query, and the record must equal all
        // four test version numbers.
        const VersionRecord version = QueryFileVersion(Utf8ToUnicode((folder / file).string()));
        EXPECT_EQ(version,
                  (VersionRecord{TEST_VERSION_MAJOR, TEST_VERSION_MINOR, TEST_VERSION_BUILD, TEST_VERSION_REVISION}))
            << file;
    }
    // The desktop entry, a plain text file, must report no known version, so the check above
    // cannot pass merely because every file reports one.
    EXPECT_FALSE(QueryFileVersion(Utf8ToUnicode(entry.string())).IsKnown());
}
