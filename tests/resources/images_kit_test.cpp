// The converted pictures as the toolkit reads them: the loading GIF plays as
// an animation, the icon gives a frame of every size asked for, and a state
// strip decodes at the size of its states side by side.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "soui/anim_decode.h"
#include "soui/app.h"
#include "soui/render.h"
#include "soui/values.h"

using namespace SOUI;

const EmbeddedResource* AppImageResources(std::size_t* count);

namespace {

std::string ReadPicture(const std::string& relative)
{
    std::ifstream in(std::string(APP_IMAGES_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

TEST(AppImages, LoadingGifPlaysTwelveFramesOnATransparentGround)
{
    const std::string gif = ReadPicture("gif/SKIN_GIF_LOADING.gif");
    EXPECT_EQ(CountGifImages(gif), 12);
    SAnimFrames frames;
    ASSERT_EQ(DecodeAnimation(gif, frames), L"");
    ASSERT_EQ(frames.images.size(), 12u);
    for (std::size_t i = 0; i < frames.images.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames.images[i]->Size(), CSize(80, 80));
        EXPECT_EQ(frames.delays[i], 80u);
        // Outside the ring the overlay shows through; on the ring it does not.
        EXPECT_EQ(GetAValue(frames.images[i]->GetPixel(2, 2)), 0);
        EXPECT_EQ(GetAValue(frames.images[i]->GetPixel(40, 40)), 0);
    }
    // The bright arc turns: frame 0 and frame 6 differ at the top of the ring.
    EXPECT_NE(frames.images[0]->GetPixel(40, 14), frames.images[6]->GetPixel(40, 14));
}

TEST(AppImages, LogoIconHasEveryWindowAndTaskbarSize)
{
    const std::string ico = ReadPicture("icon/ICON_LOGO.ico");
    for (int size : {16, 24, 29, 30, 32, 48, 256}) {
        SCOPED_TRACE(size);
        SAutoRefPtr<SBitmap> icon = AdoptRef(SBitmap::LoadIcon(ico, size));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->Size(), CSize(size, size));
        // The white tile fills the icon up to its rounded corners.
        EXPECT_EQ(GetAValue(icon->GetPixel(size / 2, size / 10)), 255);
        EXPECT_LT(GetAValue(icon->GetPixel(0, 0)), 64);
    }
}

TEST(AppImages, StateStripsDecodeAtTheirTableSize)
{
    struct Case {
        const char* file;
        CSize size;
    };
    const Case cases[] = {
        {"png/btn_normal_ok.png", {4 * 76, 30}},
        {"png/list_item_bkg.png", {20, 4 * 42}},
        {"png/checkbox_cmn.png", {8 * 16, 16}},
        {"2x/pngglobal/BTN_MAIN_CLOSE.png", {2 * 4 * 40, 2 * 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SAutoRefPtr<SBitmap> image = AdoptRef(SBitmap::LoadFromMemory(ReadPicture(c.file)));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Size(), c.size);
    }
}

TEST(AppImages, EveryEmbeddedPictureLoadsByItsResourceName)
{
    SApplication app;
    std::size_t count = 0;
    const EmbeddedResource* table = AppImageResources(&count);
    app.AddEmbeddedResources(table, count);
    ASSERT_GT(count, 0u);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string type = table[i].type;
        const std::wstring id =
            std::wstring(type.begin(), type.end()) + L":" +
            std::wstring(table[i].name, table[i].name + std::char_traits<char>::length(table[i].name));
        SCOPED_TRACE(type + ":" + table[i].name);
        std::string data;
        ASSERT_TRUE(app.LoadRawBuffer(id, data));
        if (type == "GIF") {
            SAnimFrames frames;
            EXPECT_EQ(DecodeAnimation(data, frames), L"");
            EXPECT_GT(frames.images.size(), 1u);
        } else if (type == "ICON") {
            EXPECT_TRUE(AdoptRef(SBitmap::LoadIcon(data, 32)));
        } else {
            EXPECT_TRUE(AdoptRef(app.LoadImage(id)));
        }
    }
    // Layouts write the types in any case, as the resource tables do.
    EXPECT_TRUE(AdoptRef(app.LoadImage(L"pngTooltip:tt_bg")));
    EXPECT_TRUE(AdoptRef(app.LoadImage(L"pngglobal:BTN_NORMAL")));
}

} // namespace
