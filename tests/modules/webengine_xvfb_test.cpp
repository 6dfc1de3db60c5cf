// The real web engine (libnode.so beside the test program, loaded and bound
// as the program does) on a private X server, against pages from a local
// HTTP server: loads and their callbacks, native functions called by page
// scripts (and no longer once unbound), scripts run in the page, the drawn
// pixels, forwarded input, the cookie file, and the navigation callback that
// decides what the main frame shows.

#include <gtest/gtest.h>

#include <cairo.h>
#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "must_run.h"
#include "temp_dir.h"
#include "test_server.h"
#include "wait.h"
#include "web/wke_engine.h"
#include "win/ui.h"
#include "xvfb_server.h"

namespace {

// For letter keys the Windows virtual-key code equals the uppercase ASCII code, so 'A' doubles as
// the key code for A.
constexpr unsigned kVkA = 'A';

// One record per view, filled by the callbacks through their user pointer. The AtFinish fields are
// a snapshot taken inside the finish callback, so tests see the state at that moment rather than
// after later loads. The destroyAt flags make a callback destroy its own view.
struct Events {
    int fails = 0;
    int finishes = 0;
    int paints = 0;
    int urlChanges = 0;
    int begins = 0;
    int ends = 0;
    int creates = 0;
    bool succeededAtFinish = false;
    int widthAtFinish = -1;
    int heightAtFinish = -1;
    std::string urlAtFinish;
    bool destroyAtFinish = false;
    bool destroyAtFail = false;
};

// Counts the failure first, then destroys the view when asked, so the count is in place before the
// view goes.
void OnFail(wkeWebView view, void* p)
{
    auto* events = static_cast<Events*>(p);
    ++events->fails;
    if (events->destroyAtFail)
        Wke().wkeDestroyWebView(view);
}
// Everything is read from the view before the optional destroy, since a destroyed view must not be
// queried again.
void OnFinish(wkeWebView view, void* p)
{
    auto* events = static_cast<Events*>(p);
    ++events->finishes;
    events->succeededAtFinish = Wke().wkeIsLoadingSucceeded(view);
    events->widthAtFinish = Wke().wkeContentsWidth(view);
    events->heightAtFinish = Wke().wkeContentsHeight(view);
    events->urlAtFinish = Wke().wkeGetURL(view);
    if (events->destroyAtFinish)
        Wke().wkeDestroyWebView(view);
}
void OnPaint(wkeWebView, void* p) { ++static_cast<Events*>(p)->paints; }
void OnUrl(wkeWebView, void* p) { ++static_cast<Events*>(p)->urlChanges; }
void OnEnd(wkeWebView, void* p) { ++static_cast<Events*>(p)->ends; }
// Counts every request's start; every page in these tests still loads with this callback returning
// false.
bool OnBegin(wkeWebView, void* p)
{
    ++static_cast<Events*>(p)->begins;
    return false;
}
// Returns the asking view itself, so window.open navigates in that same view instead of in a new
// one.
wkeWebView OnCreate(wkeWebView view, void* p)
{
    ++static_cast<Events*>(p)->creates;
    return view;
}

// What a page passed to the bound native functions.
struct NativeCall {
    std::string function;
    wkeWebView view = nullptr;
    int number = 0;
    std::vector<std::wstring> texts; // the first three arguments as text
};

// A function-local static, so the free native callbacks (which get no test object) can append to
// it; SetUp clears it before each test.
std::vector<NativeCall>& Calls()
{
    static std::vector<NativeCall> calls;
    return calls;
}

// Argument 0 is read as a number, and arguments 0 to 2 as text: argument 1 through jsToStringW,
// the others through jsToTempStringW. For example, record('12', undefined, null) gives number 12
// and texts "12", "", "", while record() gives 0 and three empty texts.
NativeCall Read(const std::string& function, jsExecState es)
{
    NativeCall call{function, Wke().jsGetWebView(es), Wke().jsToInt(es, Wke().jsArg(es, 0)), {}};
    for (int i = 0; i < 3; ++i)
        call.texts.emplace_back(i == 1 ? Wke().jsToStringW(es, Wke().jsArg(es, i))
                                       : Wke().jsToTempStringW(es, Wke().jsArg(es, i)));
    return call;
}

// param is the C string given at binding time ("record" in SetUpTestSuite), used as the function's
// label.
jsValue RecordWithParam(jsExecState es, void* param)
{
    Calls().push_back(Read(static_cast<const char*>(param), es));
    return Wke().jsUndefined();
}

// Bound without a user pointer, so its calls are labelled "plain".
jsValue RecordPlain(jsExecState es)
{
    Calls().push_back(Read("plain", es));
    return Wke().jsUndefined();
}

// The content type is added after any caller headers. The body is wrapped in a doctype and a UTF-8
// meta tag, so non-ASCII text decodes as UTF-8.
httptest::Response Html(const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {})
{
    headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    return httptest::Response{200, headers,
                              "<!DOCTYPE html><html><head><meta charset='utf-8'></head>" + body + "</html>"};
}

// Goes through UCS-4 because wchar_t here holds one full code point; for example "😀" becomes the
// single unit 0x1F600 rather than a surrogate pair.
std::wstring Wide(const std::string& utf8)
{
    gunichar* units = g_utf8_to_ucs4(utf8.c_str(), -1, nullptr, nullptr, nullptr);
    std::wstring out(reinterpret_cast<const wchar_t*>(units));
    g_free(units);
    return out;
}

class WebEngineTest : public ::testing::Test {
protected:
    // Starts one X server for the whole suite. Without a display it returns before loading the
    // engine, and SetUp then skips or fails every test.
    static void SetUpTestSuite()
    {
        s_server = new XvfbServer("640x480x24", testsupport::kWaitBound);
        if (s_server->Display().empty())
            return;
        s_server->UseForEverything();
        s_loaded = LoadWkeEngine();
        WkeEnableHighDPISupport();
        // Bound before any view exists ("record") and after ("late", in a test).
        Wke().wkeJsBindFunction("record", reinterpret_cast<void*>(&RecordWithParam), const_cast<char*>("record"), 1);
    }

    // Runs before each test. It skips when the suite has no display and stops when the engine did
    // not load.
    void SetUp() override
    {
        if (s_server->Display().empty())
            SKIP_OR_FAIL_IN_CI("Xvfb could not start; the web engine needs a display");
        ASSERT_TRUE(s_loaded) << "libnode.so missing beside the test program";
        Calls().clear();
    }

    // Destroys only the views made through MakeView that are still listed; a test that destroys a
    // view itself takes it out of m_views first.
    void TearDown() override
    {
        for (wkeWebView view : m_views)
            Wke().wkeDestroyWebView(view);
    }

    // The events of a view live as long as the view: the engine may still
    // report on it until TearDown destroys it.
    Events& NewEvents() { return *m_events.emplace_back(std::make_unique<Events>()); }

    // `events` comes from NewEvents().
    wkeWebView MakeView(Events& events, int width = 320, int height = 240)
    {
        // Creates a view and, when that succeeds, lists it in m_views so TearDown destroys it.
        wkeWebView view = Wke().wkeCreateWebView();
        EXPECT_NE(view, nullptr) << "a display is there: the engine makes views";
        if (view == nullptr)
            return nullptr;
        m_views.push_back(view);
        // A transparent view leaves unpainted pixels at zero, which the pixel test checks.
        Wke().wkeSetTransparent(view, true);
        Wke().wkeSetNavigationToNewWindowEnable(view, false);
        // Every callback gets the same Events pointer, so the Events object must outlive the view.
        Wke().wkeOnLoadUrlFail(view, reinterpret_cast<void*>(&OnFail), &events);
        Wke().wkeOnLoadingFinish(view, reinterpret_cast<void*>(&OnFinish), &events);
        Wke().wkeOnCreateView(view, reinterpret_cast<void*>(&OnCreate), &events);
        Wke().wkeOnPaintUpdated(view, reinterpret_cast<void*>(&OnPaint), &events);
        Wke().wkeOnLoadUrlBegin(view, reinterpret_cast<void*>(&OnBegin), &events);
        Wke().wkeOnLoadUrlEnd(view, reinterpret_cast<void*>(&OnEnd), &events);
        Wke().wkeOnURLChanged(view, reinterpret_cast<void*>(&OnUrl), &events);
        Wke().wkeResize(view, width, height);
        return view;
    }

    // Takes the finish count before starting the load and pumps the main context until it rises. A
    // failed load also ends with a finish, so this returns true for failures too and false only
    // when the wait bound runs out.
    bool Load(wkeWebView view, Events& events, const std::string& url)
    {
        const int before = events.finishes;
        Wke().wkeLoadURLW(view, Wide(url).c_str());
        return testsupport::IterateMainContextUntil([&] { return events.finishes > before; });
    }

    // Waits for at least count calls, not exactly count; callers check the size themselves.
    bool WaitForCalls(std::size_t count)
    {
        return testsupport::IterateMainContextUntil([&] { return Calls().size() >= count; });
    }

    static inline XvfbServer* s_server = nullptr;
    static inline bool s_loaded = false;
    httptest::TestServer m_http;
    std::vector<std::unique_ptr<Events>> m_events; // outlives m_views' destruction in TearDown
    std::vector<wkeWebView> m_views;
};

// The 640×900 block with no body margin makes the contents larger than the 320×240 view, so the
// finish callback must report the page's own size.
TEST_F(WebEngineTest, APageLoadsAndItsSizeIsKnownWhenTheFinishIsReported)
{
    m_http.on("/page", [](const httptest::Request&) {
        return Html("<body style='margin:0'><div style='width:640px;height:900px'>page</div></body>");
    });
    Events& events = NewEvents();
    wkeWebView view = MakeView(events);
    ASSERT_TRUE(Load(view, events, m_http.url("/page")));
    EXPECT_EQ(events.finishes, 1);
    EXPECT_EQ(events.fails, 0);
    EXPECT_TRUE(events.succeededAtFinish);
    EXPECT_EQ(events.widthAtFinish, 640);
    EXPECT_EQ(events.heightAtFinish, 900);
    EXPECT_GE(events.urlChanges, 1);
    EXPECT_GE(events.begins, 1);
    // Requests can still end and paints arrive after the finish, so this waits for them instead of
    // checking at once.
    EXPECT_TRUE(testsupport::IterateMainContextUntil([&] { return events.ends >= events.begins && events.paints > 0; }))
        << "each request ends, the page is drawn";

    // A page smaller than the view is as large as the view.
    m_http.on("/small", [](const httptest::Request&) { return Html("<body style='margin:0'>small</body>"); });
    ASSERT_TRUE(Load(view, events, m_http.url("/small")));
    // A page smaller than the view reports the view's 320×240.
    EXPECT_EQ(events.widthAtFinish, 320);
    EXPECT_EQ(events.heightAtFinish, 240);

    // An empty address loads nothing and reports nothing.
    const int finishes = events.finishes;
    // If the empty address had produced a finish, the count after the /after load would be
    // finishes + 2.
    Wke().wkeLoadURLW(view, L"");
    m_http.on("/after", [](const httptest::Request&) { return Html("<body>after</body>"); });
    ASSERT_TRUE(Load(view, events, m_http.url("/after")));
    EXPECT_EQ(events.finishes, finishes + 1);
    EXPECT_EQ(events.fails, 0);
}

TEST_F(WebEngineTest, ErrorAnswersAndUnreachableServersReportAFailedLoad)
{
    // A port with no listener, so the load fails at connection time rather than with an HTTP
    // error.
    httptest::ClosedPort closed;
    const std::vector<std::string> urls = {m_http.url("/missing"), closed.url("/page")};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        Events& events = NewEvents();
        wkeWebView view = MakeView(events);
        ASSERT_TRUE(Load(view, events, url));
        EXPECT_EQ(events.fails, 1);
        EXPECT_FALSE(events.succeededAtFinish);
        EXPECT_FALSE(Wke().wkeIsLoadingSucceeded(view));
    }

    // A load stopped half-way fails once, then finishes as failed.
    m_http.on("/stalled", [](const httptest::Request&) {
        httptest::Response response = Html("<body>never all of it</body>");
        // The server stops the response part-way, so the load is still running when it is stopped.
        response.stallAfter = 10;
        return response;
    });
    Events& events = NewEvents();
    wkeWebView view = MakeView(events);
    Wke().wkeLoadURLW(view, Wide(m_http.url("/stalled")).c_str());
    // Waiting until the server has seen the request makes sure the stop lands in the middle of the
    // load.
    ASSERT_TRUE(testsupport::IterateMainContextUntil([&] { return m_http.count("/stalled") == 1; }));
    Wke().wkeStopLoading(view);
    ASSERT_TRUE(testsupport::IterateMainContextUntil([&] { return events.finishes == 1; }));
    EXPECT_EQ(events.fails, 1);
    EXPECT_FALSE(events.succeededAtFinish);
}

// Each case uses a local Events and a view kept out of m_views, because a callback destroys the
// view; TearDown must not destroy it a second time.
TEST_F(WebEngineTest, AViewDestroyedInItsOwnCallbackHearsNothingMore)
{
    m_http.on("/page", [](const httptest::Request&) { return Html("<body>bye</body>"); });
    httptest::ClosedPort closed;
    struct Case {
        std::string url;
        bool atFail;
    };
    for (const Case& c :
         {Case{m_http.url("/page"), false}, Case{m_http.url("/missing"), true}, Case{closed.url("/page"), true}}) {
        SCOPED_TRACE(c.url);
        Events events;
        events.destroyAtFinish = !c.atFail;
        events.destroyAtFail = c.atFail;
        wkeWebView view = Wke().wkeCreateWebView();
        ASSERT_NE(view, nullptr);
        Wke().wkeOnLoadUrlFail(view, reinterpret_cast<void*>(&OnFail), &events);
        Wke().wkeOnLoadingFinish(view, reinterpret_cast<void*>(&OnFinish), &events);
        Wke().wkeLoadURLW(view, Wide(c.url).c_str());
        // Exactly one of the two callbacks fires, because the callback that fires destroys the
        // view.
        ASSERT_TRUE(testsupport::IterateMainContextUntil([&] { return events.finishes + events.fails == 1; }));
        // A later load of another view proves the loop went on without it.
        Events& other = NewEvents();
        wkeWebView second = MakeView(other);
        // A full load on another view pumps the loop well past the destroying callback, so any
        // late report would have arrived by now.
        ASSERT_TRUE(Load(second, other, m_http.url("/page")));
        EXPECT_EQ(events.finishes + events.fails, 1) << "nothing after the destroying callback";
    }
}

TEST_F(WebEngineTest, PageScriptsCallNativeFunctionsWithTheirArgumentsAndView)
{
    m_http.on("/page", [](const httptest::Request&) {
        return Html("<body><script>"
                    "record(7, 'héllo 中文 😀', 'two');"
                    "record();"
                    "record('12', undefined, null);"
                    "</script></body>");
    });
    Events& events = NewEvents();
    wkeWebView view = MakeView(events);
    // The script runs during the page load, so the calls may come after the finish and are waited
    // for separately.
    ASSERT_TRUE(Load(view, events, m_http.url("/page")));
    ASSERT_TRUE(WaitForCalls(3));
    const std::vector<NativeCall> expected = {
        {"record", view, 7, {L"7", Wide("héllo 中文 😀"), L"two"}},
        {"record", view, 0, {L"", L"", L""}},
        {"record", view, 12, {L"12", L"", L""}},
    };
    ASSERT_EQ(Calls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Calls()[i].function, expected[i].function);
        EXPECT_EQ(Calls()[i].view, view);
        EXPECT_EQ(Calls()[i].number, expected[i].number);
        EXPECT_EQ(Calls()[i].texts, expected[i].texts);
    }

    // A name bound while the view exists reaches it from its next page,
    // and a script run in the page calls back through it.
    Wke().jsBindFunction("late", reinterpret_cast<void*>(&RecordPlain), 1);
    m_http.on("/late", [](const httptest::Request&) { return Html("<body>late</body>"); });
    ASSERT_TRUE(Load(view, events, m_http.url("/late")));
    Calls().clear();
    // The C++ literal puts 'ü"\\' into the JS source, which the JS parser reads as ü, a quote and
    // one backslash; this matches Wide("ü\"\\"), and document.body.textContent gives "late".
    Wke().wkeRunJSW(view, Wide("late(42, document.body.textContent, 'ü\"\\\\')").c_str());
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Calls()[0].function, "plain");
    EXPECT_EQ(Calls()[0].view, view);
    EXPECT_EQ(Calls()[0].number, 42);
    EXPECT_EQ(Calls()[0].texts, (std::vector<std::wstring>{L"42", L"late", Wide("ü\"\\")}));
}

TEST_F(WebEngineTest, TheViewsPixelsShowThePageAndANewWindowOpensInTheSameView)
{
    m_http.on("/blue", [](const httptest::Request&) {
        return Html("<body style='margin:0;background:#3366cc;color:white;font:24px sans-serif'>"
                    "<p style='margin:40px'>Pixels from the page</p></body>");
    });
    Events& events = NewEvents();
    wkeWebView view = MakeView(events, 300, 200);
    ASSERT_TRUE(Load(view, events, m_http.url("/blue")));
    const wkeViewPixels* pixels = nullptr;
    // Reads the 32-bit pixel at row y through the stride, 4 bytes per pixel. 0xFF3366CC is #3366cc
    // fully opaque, in native-endian ARGB.
    auto pixelAt = [&](int x, int y) {
        return *reinterpret_cast<const std::uint32_t*>(pixels->data + y * pixels->stride + x * 4);
    };
    ASSERT_TRUE(testsupport::IterateMainContextUntil([&] {
        pixels = static_cast<const wkeViewPixels*>(Wke().wkeGetViewDC(view));
        // (5, 190) lies near the bottom-left corner of the 300×200 view, away from the text, so
        // only the background is there.
        return pixels != nullptr && pixels->width == 300 && pixels->height == 200 && pixelAt(5, 190) == 0xFF3366CC;
    })) << "the page's background fills the view";
    // Wraps the view's buffer without copying so it can be saved as a PNG; ARGB32 matches the
    // layout pixelAt reads.
    cairo_surface_t* png = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(pixels->data), CAIRO_FORMAT_ARGB32, pixels->width, pixels->height, pixels->stride);
    EXPECT_EQ(cairo_surface_write_to_png(png, WEBENGINE_TEST_OUTPUT_DIR "/webengine_page.png"), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(png);

    // A resized view draws at its new size.
    Wke().wkeResize(view, 200, 120);
    // After the resize to 200×120, (5, 110) is again inside the background, near the new
    // bottom-left corner.
    ASSERT_TRUE(testsupport::IterateMainContextUntil([&] {
        pixels = static_cast<const wkeViewPixels*>(Wke().wkeGetViewDC(view));
        return pixels != nullptr && pixels->width == 200 && pixels->height == 120 && pixelAt(5, 110) == 0xFF3366CC;
    }));

    // Where the page paints no background the view is transparent.
    m_http.on("/clear", [](const httptest::Request&) {
        return Html("<body style='margin:0'><div style='width:50px;height:50px;background:#ff0000'></div></body>");
    });
    ASSERT_TRUE(Load(view, events, m_http.url("/clear")));
    ASSERT_TRUE(testsupport::IterateMainContextUntil([&] {
        pixels = static_cast<const wkeViewPixels*>(Wke().wkeGetViewDC(view));
        // (10, 10) lies in the 50×50 red block, while (150, 100) lies outside it, where the
        // transparent view keeps all four bytes at zero.
        return pixels != nullptr && pixelAt(10, 10) == 0xFFFF0000 && pixelAt(150, 100) == 0u;
    })) << "nothing behind the page";

    // window.open asks for a view and navigates in the one given.
    m_http.on("/second", [](const httptest::Request&) { return Html("<body>second</body>"); });
    const int finishes = events.finishes;
    // The relative address resolves against the current page. OnCreate returns the same view, so
    // its finish count rises, one view is asked for, and the server sees exactly one /second
    // request.
    Wke().wkeRunJSW(view, L"window.open('/second')");
    ASSERT_TRUE(testsupport::IterateMainContextUntil([&] { return events.finishes > finishes; }));
    EXPECT_EQ(events.creates, 1);
    EXPECT_EQ(m_http.count("/second"), 1u);
}

TEST_F(WebEngineTest, ClicksAndTypedKeysReachThePage)
{
    m_http.on("/form", [](const httptest::Request&) {
        return Html("<body style='margin:0'>"
                    "<button id='b' style='position:absolute;left:20px;top:20px;width:100px;height:40px'"
                    " onclick='record(1, \"clicked\")'>Go</button>"
                    "<input id='i' style='position:absolute;left:20px;top:100px;width:200px;height:30px'"
                    " onfocus='record(3, \"focused\")' oninput='record(2, this.value)'>"
                    "<a href='#x' style='position:absolute;left:20px;top:160px'>link</a>"
                    "<div style='height:3000px'></div>"
                    "<script>onscroll=function(){record(4, String(scrollY))}</script>"
                    "</body>");
    });
    Events& events = NewEvents();
    wkeWebView view = MakeView(events);
    ASSERT_TRUE(Load(view, events, m_http.url("/form")));
    // Keys go to the focused view, so focus is set before any input.
    Wke().wkeSetFocus(view);

    // Each click moves the pointer first, then presses with MK_LBUTTON held and releases with no
    // buttons down.
    auto click = [&](int x, int y) {
        EXPECT_TRUE(Wke().wkeFireMouseEvent(view, WM_MOUSEMOVE, x, y, 0));
        EXPECT_TRUE(Wke().wkeFireMouseEvent(view, WM_LBUTTONDOWN, x, y, MK_LBUTTON));
        EXPECT_TRUE(Wke().wkeFireMouseEvent(view, WM_LBUTTONUP, x, y, 0));
    };
    // (70, 40) is the centre of the button, which spans x 20 to 120 and y 20 to 60.
    click(70, 40);
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Calls()[0].number, 1);
    EXPECT_EQ(Calls()[0].texts[1], L"clicked");

    // Into the field: characters (a surrogate pair in two halves, and a
    // whole character beyond 16 bits), a shifted letter, and Backspace as a key.
    // The click reaches the page apart from the keys: they wait for its focus.
    Calls().clear();
    // (60, 115) lies inside the field, which spans x 20 to 220 and y 100 to 130.
    click(60, 115);
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Calls()[0].texts[1], L"focused");
    // 'h', é, 中, then 😀 sent as its two surrogate halves 0xD83D and 0xDE00, then 😁 sent as one
    // unit beyond 16 bits, then 'x'. Together they must give "hé中😀😁x".
    for (const unsigned unit : {unsigned('h'), 0xE9u, 0x4E2Du, 0xD83Du, 0xDE00u, 0x1F601u, unsigned('x')})
        EXPECT_TRUE(Wke().wkeFireKeyPressEvent(view, unit, 0, false));
    // The capital comes from the key press between the Shift and A key events; Backspace is then
    // sent only as a key down and up, with no press, and removes the A.
    EXPECT_TRUE(Wke().wkeFireKeyDownEvent(view, VK_SHIFT, 0, false));
    EXPECT_TRUE(Wke().wkeFireKeyDownEvent(view, kVkA, 0, false));
    EXPECT_TRUE(Wke().wkeFireKeyPressEvent(view, 'A', 0, false));
    EXPECT_TRUE(Wke().wkeFireKeyUpEvent(view, kVkA, 0, false));
    EXPECT_TRUE(Wke().wkeFireKeyUpEvent(view, VK_SHIFT, 0, false));
    EXPECT_TRUE(Wke().wkeFireKeyDownEvent(view, VK_BACK, 0, false));
    EXPECT_TRUE(Wke().wkeFireKeyUpEvent(view, VK_BACK, 0, false));
    const std::wstring typed = Wide("hé中😀😁x");
    // The value with the "A" comes before the one Backspace leaves.
    auto typedThenErased = [&] {
        bool withA = false;
        for (const NativeCall& call : Calls())
            withA = withA || call.texts[1] == typed + L"A";
        return withA && Calls().back().texts[1] == typed;
    };
    ASSERT_TRUE(testsupport::IterateMainContextUntil(typedThenErased))
        << (Calls().empty() ? std::string("no input")
                            : g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(Calls().back().texts[1].c_str()), -1,
                                             nullptr, nullptr, nullptr));
    // A caret height above zero shows the engine has placed a caret.
    EXPECT_TRUE(testsupport::IterateMainContextUntil([&] { return Wke().wkeGetCaret(view).h > 0; }))
        << "the caret is in the field";

    // A wheel step down scrolls the page.
    Calls().clear();
    // A negative WHEEL_DELTA is one step toward the user, which scrolls down. The 3000px block
    // makes the page tall enough to scroll, and the onscroll handler records 4 with scrollY.
    EXPECT_TRUE(Wke().wkeFireMouseWheelEvent(view, 150, 200, -WHEEL_DELTA, 0));
    ASSERT_TRUE(WaitForCalls(1));
    ASSERT_EQ(Calls()[0].number, 4);
    EXPECT_GT(std::stoi(Calls()[0].texts[1]), 0);
    Calls().clear();
    // Scrolling back to the top fires onscroll again, and the last value must read "0".
    Wke().wkeRunJSW(view, L"scrollTo(0, 0)");
    ASSERT_TRUE(
        testsupport::IterateMainContextUntil([&] { return !Calls().empty() && Calls().back().texts[1] == L"0"; }));

    // Over the link the cursor is a hand, off it the arrow.
    Wke().wkeFireMouseEvent(view, WM_MOUSEMOVE, 30, 168, 0);
    EXPECT_TRUE(testsupport::IterateMainContextUntil([&] { return Wke().wkeGetCursorInfoType(view) == 2; }));
    Wke().wkeFireMouseEvent(view, WM_MOUSEMOVE, 300, 220, 0);
    EXPECT_TRUE(testsupport::IterateMainContextUntil([&] { return Wke().wkeGetCursorInfoType(view) == 0; }));
}

TEST_F(WebEngineTest, CookiesAreKeptInAnOwnerOnlyFile)
{
    TempDir temp;
    // A path several folders deep inside a fresh temporary folder. The two stat checks below cover
    // the cookie file itself and the folder holding it.
    const std::string cookieFile = temp.File("user/store/cookie.dat");
    m_http.on("/set", [](const httptest::Request&) {
        // The cookie lasts an hour on path /, so it is still valid when /check is requested right
        // after.
        return Html("<body>set</body>", {{"Set-Cookie", "visit=1; Max-Age=3600; Path=/"}});
    });
    m_http.on("/check", [](const httptest::Request&) { return Html("<body>check</body>"); });
    Events& events = NewEvents();
    wkeWebView view = MakeView(events);
    Wke().wkeSetCookieJarFullPath(view, Wide(cookieFile).c_str());
    Wke().wkeSetLocalStorageFullPath(view, Wide(cookieFile).c_str());
    ASSERT_TRUE(Load(view, events, m_http.url("/set")));
    ASSERT_TRUE(Load(view, events, m_http.url("/check")));
    ASSERT_EQ(m_http.count("/check"), 1u);
    // The second request carrying visit=1 proves the cookie was stored and sent back.
    EXPECT_EQ(m_http.requests("/check")[0].header("cookie"), "visit=1");

    struct stat info {};
    ASSERT_EQ(::stat(cookieFile.c_str(), &info), 0);
    // Only the permission bits are compared: owner read/write for the file and owner-only for its
    // folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(temp.File("user/store").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(WebEngineTest, AnUnboundNameReachesNoPageAndADestroyedViewTakesNoCalls)
{
    // Bound with arity 1 to RecordPlain. The page wraps passing(1) in try, so record(2) still runs
    // once the name is unbound later.
    Wke().jsBindFunction("passing", reinterpret_cast<void*>(&RecordPlain), 1);
    m_http.on("/call", [](const httptest::Request&) {
        return Html("<body><script>try{passing(1)}catch(e){}record(2)</script></body>");
    });
    Events events;
    wkeWebView view = MakeView(events);
    ASSERT_TRUE(Load(view, events, m_http.url("/call")));
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_EQ(Calls()[0].function, "plain");

    // Unbound, the name is gone from the next page and from the one shown.
    Wke().jsBindFunction("passing", nullptr, 0);
    Calls().clear();
    ASSERT_TRUE(Load(view, events, m_http.url("/call")));
    Wke().wkeRunJSW(view, L"try{passing(3)}catch(e){}record(4)");
    ASSERT_TRUE(WaitForCalls(2));
    for (const NativeCall& call : Calls())
        EXPECT_EQ(call.function, "record");

    // A destroyed view's handle takes no more calls.
    Wke().wkeDestroyWebView(view);
    // Taken out of m_views so TearDown does not destroy it again.
    m_views.erase(std::find(m_views.begin(), m_views.end(), view));
    Events later;
    wkeWebView second = MakeView(later);
    // The load on another view pumps the loop, giving the engine time to let go of the destroyed
    // view before its handle is used again.
    ASSERT_TRUE(Load(second, later, m_http.url("/call"))) << "the destroyed view's record is let go meanwhile";
    const int finishes = events.finishes;
    // Calls on the destroyed handle must do nothing: its URL reads empty, and no finish arrives
    // even after a full load on the second view.
    Wke().wkeOnLoadingFinish(view, reinterpret_cast<void*>(&OnFinish), &events);
    Wke().wkeLoadURLW(view, Wide(m_http.url("/call")).c_str());
    EXPECT_STREQ(Wke().wkeGetURL(view), "");
    ASSERT_TRUE(Load(second, later, m_http.url("/call")));
    EXPECT_EQ(events.finishes, finishes);
}

TEST_F(WebEngineTest, TheNavigationCallbackDecidesWhatTheMainFrameShowsAndNoLocalFileLoads)
{
    struct Asked {
        std::vector<std::pair<std::wstring, wkeNavigationType>> addresses;
        std::string allowedPath;
    };
    Asked asked;
    // Captureless, so the unary + below turns it into a plain function pointer. It records every
    // address and type it is asked about and allows only addresses that contain allowedPath.
    const auto decide = [](wkeWebView, void* param, wkeNavigationType type, wkeString url) -> bool {
        auto* a = static_cast<Asked*>(param);
        const std::wstring address = Wke().wkeToStringW(url);
        a->addresses.emplace_back(address, type);
        return address.find(Wide(a->allowedPath)) != std::wstring::npos;
    };
    m_http.on("/allowed", [](const httptest::Request&) { return Html("<body>allowed</body>"); });
    m_http.on("/refused", [](const httptest::Request&) { return Html("<body><img src='/refused-ran'></body>"); });
    Events events;
    wkeWebView view = MakeView(events);
    asked.allowedPath = "/allowed";
    Wke().wkeOnNavigation(view, reinterpret_cast<void*>(+decide), &asked);
    ASSERT_TRUE(Load(view, events, m_http.url("/allowed")));
    EXPECT_TRUE(events.succeededAtFinish);
    EXPECT_EQ(Wke().wkeGetURL(view), m_http.url("/allowed"));
    ASSERT_EQ(asked.addresses.size(), 1u);
    EXPECT_EQ(asked.addresses[0].first, Wide(m_http.url("/allowed")));
    // A load the program starts itself is reported with WKE_NAVIGATION_TYPE_OTHER.
    EXPECT_EQ(asked.addresses[0].second, WKE_NAVIGATION_TYPE_OTHER);

    // The program's own load of a refused address fails; so does a local file.
    for (const std::string& url : {m_http.url("/refused"), std::string("file:///etc/hostname")}) {
        SCOPED_TRACE(url);
        const int fails = events.fails;
        ASSERT_TRUE(Load(view, events, url));
        EXPECT_EQ(events.fails, fails + 1);
    }
    EXPECT_EQ(m_http.count("/refused-ran"), 0u);
    EXPECT_EQ(asked.addresses.size(), 2u) << "a local file is refused before the program is asked";
}

// Who may send the main frame elsewhere or open a window: the page's own
// scripts, a frame of its origin and the user may; a frame of another site
// may not, and its attempt leaves the page as it was. Each frame acts once
// the page has loaded.
TEST_F(WebEngineTest, OnlyThePageItsOwnOriginOrTheUserSendsTheMainFrameElsewhere)
{
    // A second server on its own port, and so a different origin from m_http.
    httptest::TestServer other; // another site, whose frame the page holds
    // The target says so when the main frame shows it; each case's page asks
    // the server again.
    m_http.on("/target", [](const httptest::Request&) {
        // no-store makes the engine ask the server for /target in every case, so the request
        // counts compare reliably.
        return Html("<body>target<script>record(20)</script></body>", {{"Cache-Control", "no-store"}});
    });
    other.on("/marker", [](const httptest::Request&) { return Html("<body>marker</body>"); });
    other.on("/elsewhere", [](const httptest::Request&) { return Html("<body>elsewhere</body>"); });
    const std::string target = m_http.url("/target");
    // The frame's attempt once the page says so, then a frame of its own
    // that tells the page when it has loaded.
    const auto onGo = [](const std::string& attempt) {
        return "<script>onmessage=function(){" + attempt +
               ";setTimeout(function(){var f=document.createElement('iframe');"
               "f.onload=function(){parent.postMessage('turn','*')};f.src='/marker';"
               "document.body.appendChild(f)},0)}</script>";
    };
    // The link fills the 200×100 frame and targets the top frame, so a click anywhere in the frame
    // follows it.
    const std::string topLink =
        "<a href='" + target + "' target='_top' style='display:block;width:200px;height:100px'>top</a>";
    enum class Click { None, PageLink, FrameLink };
    // How the test knows a refused attempt had its turn: the frame reports
    // after it, or (where the view began loading the page) the view says
    // again that it shows the page.
    enum class Outcome { Follows, RefusedFrameReports, RefusedAddressBack };
    struct Case {
        const char* name;
        httptest::TestServer* frameServer; // whose frame the page holds
        std::string frameBody;
        std::string pageScript; // run once the page has loaded
        Click click;
        Outcome outcome;
    };
    const Case cases[] = {
        {"another site's frame sets top.location", &other, onGo("top.location='" + target + "'"), "", Click::None,
         Outcome::RefusedFrameReports},
        {"another site's frame opens a window", &other, onGo("window.open('" + target + "')"), "", Click::None,
         Outcome::RefusedFrameReports},
        {"another site's frame sends the page to its own site", &other,
         onGo("top.location='" + other.url("/elsewhere") + "'"), "", Click::None, Outcome::RefusedAddressBack},
        {"a frame of the page's origin sets top.location", &m_http, onGo("top.location='/target'"), "", Click::None,
         Outcome::Follows},
        {"the page's own script goes there", &other, "", "location.href='/target'", Click::None, Outcome::Follows},
        {"the page's own script opens a window", &other, "", "window.open('/target')", Click::None, Outcome::Follows},
        {"the user clicks the page's link", &other, "", "", Click::PageLink, Outcome::Follows},
        {"the user clicks another site's link to the top", &other, topLink, "", Click::FrameLink, Outcome::Follows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Re-registered for each case, so the frame serves that case's body.
        c.frameServer->on("/frame", [body = c.frameBody](const httptest::Request&) { return Html(body); });
        // The page has its own link at the top-left (0 to 100 by 0 to 40) and the frame below it
        // (top 60, 200×100). It records 9 when the frame reports 'turn', and once loaded it sends
        // 'go' to the frame and then runs the case's script.
        m_http.on("/page", [script = c.pageScript, frame = c.frameServer->url("/frame")](const httptest::Request&) {
            return Html("<body style='margin:0'>"
                        "<a href='/target' style='position:absolute;left:0;top:0;width:100px;height:40px'>go</a>"
                        "<iframe src='" +
                        frame +
                        "' style='position:absolute;left:0;top:60px;width:200px;height:100px;border:0'></iframe>"
                        "<script>addEventListener('message',function(e){if(e.data==='turn')record(9)});"
                        "onload=function(){frames[0].postMessage('go','*');" +
                        script + "}</script></body>");
        });
        Events& events = NewEvents();
        wkeWebView view = MakeView(events);
        Calls().clear();
        const std::string page = m_http.url("/page");
        // Per-case baselines, since both servers keep their counts across cases.
        const std::size_t asked = m_http.count("/target");
        const std::size_t askedElsewhere = other.count("/elsewhere");
        Wke().wkeLoadURLW(view, Wide(page).c_str());
        // Taken right after the program's own load starts; a later rise shows the view reported
        // another address change.
        const int changes = events.urlChanges; // the program's load said where it goes
        if (c.click != Click::None) {
            // Clicks wait for the page to finish. y = 20 lands on the page's link, and y = 110
            // lands inside the frame (60 to 160) on the frame's link.
            ASSERT_TRUE(testsupport::IterateMainContextUntil([&] { return events.urlAtFinish == page; }));
            const int y = c.click == Click::PageLink ? 20 : 110;
            EXPECT_TRUE(Wke().wkeFireMouseEvent(view, WM_MOUSEMOVE, 50, y, 0));
            EXPECT_TRUE(Wke().wkeFireMouseEvent(view, WM_LBUTTONDOWN, 50, y, MK_LBUTTON));
            EXPECT_TRUE(Wke().wkeFireMouseEvent(view, WM_LBUTTONUP, 50, y, 0));
        }
        switch (c.outcome) {
        // record(20) comes from the target page itself, so the main frame shows it. continue skips
        // the checks that apply only to refused attempts.
        case Outcome::Follows:
            ASSERT_TRUE(WaitForCalls(1)) << Wke().wkeGetURL(view);
            EXPECT_EQ(Calls()[0].number, 20) << "the main frame shows the target";
            EXPECT_EQ(Wke().wkeGetURL(view), target);
            EXPECT_EQ(m_http.count("/target"), asked + 1);
            continue;
        // 9 means the frame's marker loaded after its attempt, and the target was never requested.
        case Outcome::RefusedFrameReports:
            ASSERT_TRUE(WaitForCalls(1)) << "the frame's attempt had its turn";
            EXPECT_EQ(Calls()[0].number, 9);
            EXPECT_EQ(m_http.count("/target"), asked) << "the service is not asked for the page";
            break;
        // The other site was asked for /elsewhere and the view reported another address change,
        // yet it shows the page again.
        case Outcome::RefusedAddressBack:
            EXPECT_TRUE(testsupport::IterateMainContextUntil([&] {
                return other.count("/elsewhere") > askedElsewhere && events.urlChanges > changes &&
                       Wke().wkeGetURL(view) == page;
            })) << Wke().wkeGetURL(view);
            break;
        }
        // Checks shared by the refused cases: the view still shows the page, no window opened, and
        // no load failed.
        EXPECT_EQ(Wke().wkeGetURL(view), page);
        EXPECT_EQ(events.creates, 0) << "no window is opened";
        EXPECT_EQ(events.fails, 0) << "the page is still shown";
        // The page goes on: its own script still reaches the program.
        Calls().clear();
        // A script run in the page still reaches the bound native function, so the page keeps
        // working after the refused attempt.
        Wke().wkeRunJSW(view, L"record(10)");
        ASSERT_TRUE(WaitForCalls(1));
        EXPECT_EQ(Calls()[0].number, 10);
        EXPECT_EQ(Wke().wkeGetURL(view), page);
    }
}

} // namespace
