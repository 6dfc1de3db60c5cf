// What the web view sets up for its page: where cookies and local storage
// are kept, the page's background, the engine's view settings.

#include <sys/stat.h>

#include "webview_fixture.h"

using namespace SOUI;

namespace {

// Returns the permission bits of path, with the 07777 mask keeping the setuid, setgid and sticky
// bits as well as rwx. It returns 0 when stat fails, so a missing path matches none of the modes
// expected below.
unsigned ModeOf(const std::filesystem::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(WebViewTest, CookiesAndLocalStorageAreSeparateFilesInTheUsersOwnFolder)
{
    // A cookie jar from an earlier run keeps what it holds.
    data.Put("BVHEICConverter/cookie.dat", "kept");
    ::chmod((data / "BVHEICConverter").c_str(), 0755);
    // The folder was left at 0755 with a jar already inside. The checks below show that setup
    // brings the folder to 0700 and both files to 0600 while the jar keeps its bytes.
    Create(L"url=\"http://x/\"");
    const std::string folder = data.File("BVHEICConverter");
    // Cookies and local storage get separate files in the same folder, each path passed whole.
    EXPECT_EQ(fake.CallsOf("wkeSetCookieJarFullPath"), std::vector<std::string>{"#1 " + folder + "/cookie.dat"});
    EXPECT_EQ(fake.CallsOf("wkeSetLocalStorageFullPath"),
              std::vector<std::string>{"#1 " + folder + "/localstorage.dat"});
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder + "/cookie.dat"), 0600u);
    EXPECT_EQ(ModeOf(folder + "/localstorage.dat"), 0600u);
    EXPECT_EQ(data.Get("BVHEICConverter/cookie.dat"), "kept");
}

TEST_F(WebViewTest, TheBackgroundColourGoesToTheEngineAsArgb)
{
    // WkeArgbFromColor moves alpha to the top byte, followed by red, green and blue. So RGBA(0x10,
    // 0x20, 0x30, 0x40) becomes 0x40102030.
    EXPECT_EQ(WkeArgbFromColor(RGBA(0x10, 0x20, 0x30, 0x40)), 0x40102030u);
    EXPECT_EQ(WkeArgbFromColor(RGBA(0xFF, 0, 0, 0xFF)), 0xFFFF0000u);
    EXPECT_EQ(WkeArgbFromColor(RGBA(0, 0, 0xFF, 0)), 0x000000FFu);
    // colorBkgnd "#10203040" is read as red, green, blue, alpha, so the engine gets the same
    // 0x40102030.
    Create(L"colorBkgnd=\"#10203040\"");
    EXPECT_EQ(fake.CallsOf("wkeSetViewSettings"), std::vector<std::string>{"#1 size=0 bg=0x40102030"});
}

TEST_F(WebViewTest, CreationSetsUpTheViewInOrder)
{
    SWkeWebkit* web = Create(L"url=\"http://x/\"");
    std::vector<std::string> names;
    // Each name is the record's text up to its first space.
    for (const std::string& call : fake.Calls())
        names.push_back(call.substr(0, call.find(' ')));
    // The view is made and configured, every callback hooked and the storage and settings set,
    // before the first wkeLoadURLW. ASSERT_GE lets calls follow the expected list.
    const std::vector<std::string> expected{"wkeCreateWebView",
                                            "wkeSetTransparent",
                                            "wkeSetNavigationToNewWindowEnable",
                                            "wkeOnLoadUrlFail",
                                            "wkeOnLoadingFinish",
                                            "wkeOnCreateView",
                                            "wkeOnPaintUpdated",
                                            "wkeOnLoadUrlBegin",
                                            "wkeOnLoadUrlEnd",
                                            "wkeOnURLChanged",
                                            "wkeOnNavigation",
                                            "wkeSetCookieJarFullPath",
                                            "wkeSetLocalStorageFullPath",
                                            "wkeSetViewSettings",
                                            "wkeLoadURLW"};
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expected.size()), expected);
    // The view is transparent, and navigation to a new window is turned off.
    EXPECT_EQ(fake.CallsOf("wkeSetTransparent"), std::vector<std::string>{"#1 true"});
    EXPECT_EQ(fake.CallsOf("wkeSetNavigationToNewWindowEnable"), std::vector<std::string>{"#1 false"});
    // The control answers to both its own class name and its base class name.
    EXPECT_TRUE(web->IsClass(L"wkeWebkit"));
    EXPECT_TRUE(web->IsClass(L"window"));
}

} // namespace
