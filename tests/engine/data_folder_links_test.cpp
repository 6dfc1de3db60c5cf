// Names planted in the program-data folder (by anything that could write
// there while the user was away): links for "config.ini", for
// "module-image/config_img.ini" and for "module-image" itself. Saving the
// settings and clearing the imaging library's leftovers at start-up replace
// or refuse the links; what they point to keeps every byte.

#include <map>

#include "controller_harness.h"
#include "path/app_paths.h"
#include "win/profile.h"

namespace ctrltest {
namespace {

struct Plant {
    const char* name;
    const char* link;   // in the data folder
    const char* target; // in the test's home
};

std::ostream& operator<<(std::ostream& out, const Plant& plant) { return out << plant.name; }

class DataFolderLinkTest : public ControllerFixture, public ::testing::WithParamInterface<Plant> {
protected:
    void SetUp() override
    {
        fs::create_directories(m_data.Path() / "data/module-image");
        fs::create_directories(m_home.Path() / "Documents");
        WriteFile(m_home.Path() / "victim-notes.txt", "my notes, not settings\n");
        WriteFile(m_home.Path() / "Documents/magick-thesis.odt", "four years of work");
        WriteFile(m_home.Path() / "Documents/config_img.ini", "[IMGPARAM]\r\nquality=11\r\n");
        m_before = Snapshot();
        const fs::path link = m_data.Path() / "data" / GetParam().link;
        fs::remove(link);
        fs::create_symlink(m_home.Path() / GetParam().target, link);
        ControllerFixture::SetUp();
    }

    std::map<fs::path, std::string> Snapshot() const
    {
        std::map<fs::path, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_home.Path()))
            if (entry.is_regular_file())
                files[entry.path()] = ReadFile(entry.path());
        return files;
    }

    TempDir m_home;
    std::map<fs::path, std::string> m_before;
};

TEST_P(DataFolderLinkTest, SavingAndStartUpClearingLeaveTheTargetsUntouched)
{
    // What the account's settings write into config.ini.
    const std::wstring configIni = GetConfigIniPath();
    ASSERT_FALSE(configIni.empty());
    WritePrivateProfileStringW(L"user", L"name", L"someone", configIni.c_str());

    // The settings are saved when the window closes while idle.
    m_engineUi.m_answers = {TIP_END_OK};
    Call([&] { Ctrl().Param().m_quality = 42; });
    PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return m_loopEnded.load(); }));
    // The next start clears the library's leftovers.
    CBLLMain::ClearTempFiles();

    EXPECT_EQ(Snapshot(), m_before);
    EXPECT_FALSE(fs::exists(m_home.Path() / "Documents/Errorlog.txt"));
    const fs::path link = m_data.Path() / "data" / GetParam().link;
    if (std::string(GetParam().link) == "module-image") {
        EXPECT_TRUE(fs::is_symlink(link)) << "the folder link is refused, not followed";
    } else {
        EXPECT_FALSE(fs::is_symlink(link)) << "the link is replaced by the program's own file";
        EXPECT_TRUE(fs::is_regular_file(link));
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, DataFolderLinkTest,
                         ::testing::Values(Plant{"ConfigIni", "config.ini", "victim-notes.txt"},
                                           Plant{"ConfigImgIni", "module-image/config_img.ini", "victim-notes.txt"},
                                           Plant{"ModuleImageFolder", "module-image", "Documents"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ctrltest
