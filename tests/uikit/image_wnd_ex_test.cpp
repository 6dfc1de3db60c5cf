// The image control with a picture loaded in the background: attributes,
// pictures from files and from web addresses, a control destroyed while it
// loads, an address changed while a load runs, and the painted result.

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "soui/host_wnd.h"
#include "temp_dir.h"
#include "test_server.h"
#include "uikit/ctrl_icon_ex.h"
#include "uikit/image_wnd_ex.h"
#include "uikit_fixture.h"
#include "wait.h"

using namespace SOUI;
using testsupport::WaitFor;

namespace {

constexpr COLORREF kRed = RGBA(230, 40, 40, 255);
constexpr COLORREF kBlue = RGBA(40, 80, 230, 255);
constexpr COLORREF kOrange = RGBA(240, 150, 30, 255);
constexpr COLORREF kWhite = RGBA(255, 255, 255, 255);

// Writes a PNG of one colour, `w` x `h`, with a band of `band` over the
// lower half, into `dir` and returns its bytes.
std::string Png(const TempDir& dir, const std::string& name, int w, int h, COLORREF color, COLORREF band = CR_INVALID)
{
    SAutoRefPtr<SBitmap> bmp = AdoptRef(SBitmap::Create(w, h));
    {
        SRenderTarget rt(bmp);
        rt.FillSolidRect(CRect(0, 0, w, h), color);
        if (band != CR_INVALID)
            rt.FillSolidRect(CRect(0, h / 2, w, h), band);
    }
    EXPECT_TRUE(bmp->WritePng(dir.File(name)));
    return dir.Get(name);
}

std::wstring FileUrl(const TempDir& dir, const std::string& name) { return L"file://" + dir.W(name); }
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A host that hands WM_IMGEX_LOADED on by the handle it carries, and keeps
// what it received.
class ImageHost : public SHostWnd {
public:
    ImageHost() : SHostWnd(L"LAYOUT:images") {}
    ~ImageHost() override
    {
        if (m_hWnd != nullptr)
            DestroyWindow();
    }
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg != WM_IMGEX_LOADED)
            return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        loaded.push_back(static_cast<SWND>(lParam));
        routed.push_back(SImageWndEx::RouteLoaded(wParam, lParam));
        result = 0;
        return true;
    }
    SImageWndEx* Image(const wchar_t* name) { return FindChildByName2<SImageWndEx>(name); }
    std::size_t LoadedFor(SWND swnd) const { return std::count(loaded.begin(), loaded.end(), swnd); }

    std::vector<SWND> loaded;
    std::vector<bool> routed;
};

class ImageExTest : public UikitTest {
protected:
    void SetUp() override
    {
        UikitTest::SetUp();
        ASSERT_TRUE(app->LoadUiDef(L"UIDEF:image_look"));
        ASSERT_NE(host.Create(nullptr, 0, 0, 0, 0), nullptr);
        img = host.Image(L"head_square");
        ASSERT_NE(img, nullptr);
        red = Png(dir, "red.png", 8, 6, kRed);
        blue = Png(dir, "blue.png", 8, 6, kBlue);
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UikitTest::TearDown();
    }

    // Lets the control's loads finish, then serves the messages they posted.
    void Settle(SImageWndEx* w = nullptr)
    {
        ASSERT_TRUE(WaitFor([&] { return !(w != nullptr ? w : img)->IsLoading(); }));
        backend->Pump();
    }
    SAutoRefPtr<SBitmap> Picture(SImageWndEx* w = nullptr) { return AdoptRef((w != nullptr ? w : img)->GetPicture()); }

    TempDir dir;
    std::string red, blue; // 8 x 6 pictures
    ImageHost host;
    SImageWndEx* img = nullptr;
};

} // namespace

TEST_F(ImageExTest, AttributesFollowTheirTable)
{
    EXPECT_TRUE(img->IsClass(L"img"));
    EXPECT_TRUE(img->IsClass(L"window"));
    EXPECT_STREQ(img->GetObjectClass(), L"imgex");
    EXPECT_EQ(img->GetAttempts(), 3);
    EXPECT_EQ(img->GetConnectTimeout(), 30000);

    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        HRESULT hr;
    };
    const Case cases[] = {{L"url_toconn", L"0x10", S_FALSE}, {L"URL_TOSEND", L"2500", S_FALSE},
                          {L"url_torecv", L"700", S_FALSE},  {L"url_retries", L"5", S_FALSE},
                          {L"url_changeLoad", L"2", S_OK},   {L"filter", L"low", S_OK},
                          {L"filter", L"Low", E_FAIL},       {L"shape", L"Circle", E_FAIL},
                          {L"shape", L"circle", S_OK},       {L"keepSkinRatio", L"FALSE", S_OK}};
    for (const Case& c : cases)
        EXPECT_EQ(img->SetAttribute(c.name, c.value, false), c.hr) << c.name << "=" << c.value;
    EXPECT_EQ(img->GetConnectTimeout(), 16);
    EXPECT_EQ(img->GetSendTimeout(), 2500);
    EXPECT_EQ(img->GetReceiveTimeout(), 700);
    EXPECT_EQ(img->GetAttempts(), 5);
    EXPECT_TRUE(img->IsLoadOnChange());
    EXPECT_EQ(img->GetFilter(), 1) << "a refused value changes nothing";
    EXPECT_EQ(img->GetShape(), CASyncBitmap::Circle);
    img->SetAttribute(L"url_changeLoad", L"0", false);
    EXPECT_FALSE(img->IsLoadOnChange());
}

// Each address once: what is shown and whether the control heard of it.
TEST_F(ImageExTest, LocalFilesLoadAndBadOnesLeaveOnlyTheSkin)
{
    const std::string good = dir.Get("red.png");
    dir.Put("damaged.png", good.substr(0, 40) + std::string(200, '\x5a'));
    dir.Put("empty.png", "");
    struct Case {
        std::wstring url;
        bool picture;
    };
    const Case cases[] = {
        {FileUrl(dir, "red.png"), true},
        {FileUrl(dir, "damaged.png"), false},
        {FileUrl(dir, "empty.png"), false},
        {FileUrl(dir, "missing.png"), false},
        {L"FILE://" + dir.W("red.png"), false}, // passes the prefix test, keeps its prefix
        {L"", false},
    };
    for (const Case& c : cases) {
        // Start from a picture, so that a failed load visibly drops it.
        img->SetUrl(FileUrl(dir, "red.png"));
        Settle();
        ASSERT_TRUE(Picture());
        host.loaded.clear();
        img->SetUrl(c.url);
        Settle();
        EXPECT_EQ(static_cast<bool>(Picture()), c.picture) << c.url;
        EXPECT_EQ(host.loaded.size(), c.picture ? 1u : 0u) << c.url;
        if (c.picture) {
            EXPECT_EQ(Picture()->Size(), CSize(8, 6));
            EXPECT_EQ(Picture()->GetPixel(4, 3), kRed);
            EXPECT_EQ(host.loaded[0], img->GetSwnd());
            EXPECT_TRUE(host.routed[0]);
        }
    }
}

TEST_F(ImageExTest, ACircleShapeLeavesTheCornersTransparent)
{
    Png(dir, "square.png", 40, 40, kBlue);
    img->SetAttribute(L"shape", L"circle", false);
    img->SetUrl(FileUrl(dir, "square.png"));
    Settle();
    SAutoRefPtr<SBitmap> pic = Picture();
    ASSERT_TRUE(pic);
    EXPECT_EQ(GetAValue(pic->GetPixel(0, 0)), 0);
    EXPECT_EQ(GetAValue(pic->GetPixel(39, 39)), 0);
    EXPECT_EQ(pic->GetPixel(20, 20), kBlue);
    EXPECT_EQ(pic->GetPixel(20, 1), kBlue) << "the ellipse fills the picture";
}

TEST_F(ImageExTest, NoAttemptsMeansNothingLoadsAndNothingIsPosted)
{
    img->SetAttribute(L"url_retries", L"0", false);
    img->SetUrl(FileUrl(dir, "red.png"));
    Settle();
    EXPECT_FALSE(Picture());
    EXPECT_TRUE(host.loaded.empty());
}

TEST_F(ImageExTest, LoadOnChangeSkipsTheSameAddressAndScaleChanges)
{
    const std::wstring url = FileUrl(dir, "red.png");
    img->SetAttribute(L"url_changeLoad", L"1", false);
    img->SetUrl(url);
    img->SetUrl(url);
    Settle();
    EXPECT_EQ(host.loaded.size(), 1u);
    img->SetScale(200);
    Settle();
    EXPECT_EQ(host.loaded.size(), 1u) << "no reload on a scale change";

    img->SetAttribute(L"url_changeLoad", L"0", false);
    img->SetScale(100);
    Settle();
    EXPECT_EQ(host.loaded.size(), 2u) << "a scale change reloads the picture";
    EXPECT_TRUE(Picture());
}

TEST_F(ImageExTest, WebAddressesLoadThroughTheHttpClient)
{
    httptest::TestServer server;
    server.on("/head.png", [this](const httptest::Request&) { return httptest::Response{200, {}, blue}; });
    server.on("/text", [](const httptest::Request&) { return httptest::Response{200, {}, "not a picture"}; });
    server.on("/gone", [](const httptest::Request&) { return httptest::Response{404, {}, "missing"}; });
    // More than a picture may be, its size announced or not: the transfer stops.
    const std::string huge(CASyncBitmap::kMaxPictureBytes + 1, '\0');
    server.on("/huge", [&](const httptest::Request&) { return httptest::Response{200, {}, huge}; });
    server.on("/endless", [&](const httptest::Request&) {
        httptest::Response response{200, {}, huge};
        response.withLength = false;
        return response;
    });
    struct Case {
        const char* path;
        bool picture;
        std::size_t messages; // a body that arrived counts as loaded, even when it is no picture
        std::size_t requests; // three attempts for a failure
    };
    const Case cases[] = {{"/head.png", true, 1, 1},
                          {"/text", false, 1, 1},
                          {"/gone", false, 0, 3},
                          {"/huge", false, 0, 3},
                          {"/endless", false, 0, 3}};
    for (const Case& c : cases) {
        host.loaded.clear();
        img->SetUrl(Wide(server.url(c.path)));
        Settle();
        EXPECT_EQ(static_cast<bool>(Picture()), c.picture) << c.path;
        EXPECT_EQ(host.loaded.size(), c.messages) << c.path;
        EXPECT_EQ(server.count(c.path), c.requests) << c.path;
    }
}

// Certificates are checked: a server whose certificate no trusted authority
// signed gives no picture, and no request gets through to it.
TEST_F(ImageExTest, AnUntrustedCertificateIsRefused)
{
    httptest::TestServer server(true);
    server.on("/head.png", [this](const httptest::Request&) { return httptest::Response{200, {}, blue}; });
    img->SetAttribute(L"url_retries", L"1", false);
    img->SetUrl(Wide(server.url("/head.png")));
    Settle();
    EXPECT_FALSE(Picture());
    EXPECT_TRUE(host.loaded.empty());
    EXPECT_EQ(server.count("/head.png"), 0u);
}

// The message carries the control's handle, not its address: a result that
// arrives after the control is gone finds nothing and draws nothing.
TEST_F(ImageExTest, AResultForADestroyedControlIsDropped)
{
    const CRect place = img->GetWindowRect();
    const SWND gone = img->GetSwnd();
    img->SetUrl(FileUrl(dir, "red.png"));
    // The load has posted its message, which is still queued.
    ASSERT_TRUE(WaitFor([&] { return !img->IsLoading(); }));
    img->DestroyWindow();
    img = nullptr;
    backend->Pump();
    ASSERT_EQ(host.loaded.size(), 1u);
    EXPECT_EQ(host.loaded[0], gone);
    EXPECT_FALSE(host.routed[0]);

    // Another image control ignores a handle that is not its own.
    SImageWndEx* other = host.Image(L"head_pic");
    LRESULT result = 1;
    bool handled = false;
    result = other->SSendMessage(WM_IMGEX_LOADED, 0, static_cast<LPARAM>(gone), &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(result, 0);

    host.UpdateWindow();
    SBitmap* frame = backend->GetFrame(host.m_hWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPixel(place.CenterPoint().x, place.CenterPoint().y), kWhite);
}

TEST_F(ImageExTest, DestroyingTheControlDuringAWebLoadCancelsIt)
{
    httptest::TestServer server;
    server.on("/slow.png", [this](const httptest::Request&) {
        httptest::Response r{200, {}, blue};
        r.stallAfter = 10; // the rest never comes
        return r;
    });
    const SWND gone = img->GetSwnd();
    img->SetUrl(Wide(server.url("/slow.png")));
    ASSERT_TRUE(WaitFor([&] { return server.count("/slow.png") == 1; }));
    img->DestroyWindow(); // returns once the running load has given up
    img = nullptr;
    backend->Pump();
    EXPECT_EQ(host.LoadedFor(gone), 0u);
    host.UpdateWindow();
}

// The caption clears the address and sets the next user's: a load of the old
// address that ends after that must not show its picture.
TEST_F(ImageExTest, ChangingTheAddressDuringALoadDropsTheOldPicture)
{
    httptest::TestServer server;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server.on("/old.png", [this, released](const httptest::Request&) {
        released.wait();
        return httptest::Response{200, {}, red};
    });
    server.on("/new.png", [this](const httptest::Request&) { return httptest::Response{200, {}, blue}; });

    Png(dir, "orange.png", 8, 6, kOrange);
    img->SetUrl(FileUrl(dir, "orange.png"));
    Settle();
    ASSERT_TRUE(Picture());
    host.loaded.clear();

    img->SetUrl(Wide(server.url("/old.png")));
    ASSERT_TRUE(WaitFor([&] { return server.count("/old.png") == 1; }));
    img->SetUrl(L"");
    EXPECT_FALSE(Picture()) << "clearing the address drops the picture at once";
    img->SetUrl(Wide(server.url("/new.png")));
    release.set_value();
    Settle();
    SAutoRefPtr<SBitmap> pic = Picture();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->GetPixel(4, 3), kBlue);
    EXPECT_EQ(host.loaded.size(), 1u) << "only the current address reports a load";
}

// "keepSkinRatio": a skin larger than the control shrinks with its
// proportions, a smaller one keeps its size; both are centred.
TEST_F(ImageExTest, KeepSkinRatioDrawsTheSkinUndistorted)
{
    constexpr COLORREF kSkin = RGBA(0xE3, 0xE7, 0xED, 255); // the 30 x 30 default head's disc
    struct Case {
        CSize size;
        CPoint probe; // white with the ratio kept, the disc when stretched
    };
    const Case cases[] = {{CSize(40, 40), CPoint(20, 2)}, {CSize(40, 20), CPoint(5, 10)}};
    for (const Case& c : cases) {
        const CPoint at = img->GetWindowRect().TopLeft();
        img->Move(CRect(at, c.size));
        for (bool keep : {false, true}) {
            img->SetAttribute(L"keepSkinRatio", keep ? L"1" : L"0", false);
            img->Invalidate();
            host.UpdateWindow();
            const COLORREF pixel = backend->GetFrame(host.m_hWnd)->GetPixel(at.x + c.probe.x, at.y + c.probe.y);
            EXPECT_EQ(pixel, keep ? kWhite : kSkin) << c.size.cx << "x" << c.size.cy << " keep " << keep;
        }
    }
}

// Pictures to look at: icons and image controls at 100 % and 200 %.
TEST_F(ImageExTest, RendersToPng)
{
    Png(dir, "photo.png", 64, 64, kOrange, kBlue);
    const wchar_t* const images[] = {L"head_skin", L"head_pic", L"head_square", L"head_clipped"};
    for (const wchar_t* name : {L"head_pic", L"head_clipped"})
        host.Image(name)->SetUrl(FileUrl(dir, "photo.png"));
    for (int scale : {100, 200}) {
        // The new scale reloads the pictures.
        host.GetRoot()->SetScale(scale);
        host.MoveWindow(0, 0, 260 * scale / 100, 130 * scale / 100);
        for (const wchar_t* name : images)
            Settle(host.Image(name));
        host.UpdateWindow();
        const std::string png =
            std::string(UIKIT_TEST_OUTPUT_DIR) + "/image_controls_" + std::to_string(scale) + ".png";
        ASSERT_TRUE(backend->WritePng(host.m_hWnd, png));

        SBitmap* frame = backend->GetFrame(host.m_hWnd);
        ASSERT_NE(frame, nullptr);
        auto at = [&](const wchar_t* name, int dx, int dy) {
            const CRect r = host.FindChildByName(name)->GetWindowRect();
            return frame->GetPixel(r.left + dx * scale / 100, r.top + dy * scale / 100);
        };
        EXPECT_EQ(at(L"head_pic", 30, 15), kOrange) << scale;
        EXPECT_EQ(at(L"head_pic", 30, 45), kBlue) << scale;
        EXPECT_EQ(at(L"head_clipped", 1, 1), kWhite) << "the square skin is cut to the circle at " << scale;
        auto* logo = host.FindChildByName2<SCtrlIConEx>(L"logo_small");
        EXPECT_EQ(logo->GetIcon()->Size(), CSize(24 * scale / 100, 24 * scale / 100));
    }
}
