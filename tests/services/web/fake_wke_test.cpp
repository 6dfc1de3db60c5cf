// The fake web engine answers the program's binding like the real one and
// lets tests play the page's side.

#include <gtest/gtest.h>

#include "fake_wke.h"
#include "web/wke_engine.h"

namespace {

std::wstring g_seen;
wkeWebView g_caller = nullptr;
int g_number = -1;

jsValue RecordArgs(jsExecState es)
{
    g_caller = Wke().jsGetWebView(es);
    g_number = Wke().jsToInt(es, Wke().jsArg(es, 0));
    g_seen = Wke().jsToTempStringW(es, Wke().jsArg(es, 1));
    return Wke().jsUndefined();
}

int g_finished = 0;
void OnFinish(wkeWebView, void* param) { *static_cast<int*>(param) += 1; }

class FakeWkeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_fake.Loaded());
        ASSERT_TRUE(LoadWkeEngine());
    }
    void TearDown() override { WkeShutdown(); }

    FakeWke m_fake;
};

TEST_F(FakeWkeTest, EveryFunctionBindsAndCallsAreLogged)
{
    wkeWebView view = Wke().wkeCreateWebView();
    ASSERT_NE(view, nullptr);
    Wke().wkeLoadURLW(view, L"http://127.0.0.1/é");
    Wke().wkeResize(view, 300, 200);
    const std::vector<std::string> expected{"#1 http://127.0.0.1/é"};
    EXPECT_EQ(m_fake.CallsOf("wkeLoadURLW"), expected);
    EXPECT_EQ(m_fake.CallsOf("wkeResize"), std::vector<std::string>{"#1 300 200"});
    EXPECT_EQ(m_fake.LastView(), view);
}

TEST_F(FakeWkeTest, PageCallsReachBoundFunctionsWithAbsentArgumentsEmpty)
{
    wkeWebView view = Wke().wkeCreateWebView();
    Wke().jsBindFunction("probe", reinterpret_cast<void*>(&RecordArgs), 2);
    ASSERT_TRUE(m_fake.Call(view, "probe", {L"12", L"注册"}));
    EXPECT_EQ(g_caller, view);
    EXPECT_EQ(g_number, 12);
    EXPECT_EQ(g_seen, L"注册");
    ASSERT_TRUE(m_fake.Call(view, "probe"));
    EXPECT_EQ(g_number, 0);
    EXPECT_EQ(g_seen, L"");
    EXPECT_FALSE(m_fake.Call(view, "unbound"));
}

TEST_F(FakeWkeTest, LoadsFinishAsTheTestSays)
{
    wkeWebView view = Wke().wkeCreateWebView();
    Wke().wkeOnLoadingFinish(view, reinterpret_cast<void*>(&OnFinish), &g_finished);
    m_fake.FinishLoad(view, true);
    EXPECT_EQ(g_finished, 1);
    EXPECT_TRUE(Wke().wkeIsLoadingSucceeded(view));
    m_fake.FinishLoad(view, false);
    EXPECT_FALSE(Wke().wkeIsLoadingSucceeded(view));
    m_fake.SetContentSize(view, 640, 480);
    EXPECT_EQ(Wke().wkeContentsWidth(view), 640);
    Wke().wkeResize(view, 2, 1);
    m_fake.SetPixelColor(view, 0xFF102030u);
    const auto* pixels = static_cast<const wkeViewPixels*>(Wke().wkeGetViewDC(view));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, 2);
    EXPECT_EQ(reinterpret_cast<const unsigned int*>(pixels->data)[1], 0xFF102030u);
}

} // namespace
