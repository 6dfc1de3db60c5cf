// The web engine loader with an engine that lacks functions: each missing
// one is reported by name, the rest stay bound, start-up goes on.

#include <gtest/gtest.h>

#include "web/wke_engine.h"
#include "win/message_box.h"

TEST(WkePartialEngine, EachMissingFunctionIsReportedByNameAndTheRestStayBound)
{
    win::StartMessageBoxRecording();
    ASSERT_TRUE(LoadWkeEngine());
    const auto boxes = win::StopMessageBoxRecording();

    std::vector<std::wstring> missing;
#define WKE_EXPECTED_MISSING(result, name, params)                                                                     \
    if (std::wstring(L"" #name) != L"wkeShutdown")                                                                     \
        missing.push_back(L"" #name);
    WKE_API_LIST(WKE_EXPECTED_MISSING)
#undef WKE_EXPECTED_MISSING
    ASSERT_EQ(boxes.size(), missing.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].text, L"wke api not found");
        EXPECT_EQ(boxes[i].caption, missing[i]);
    }
    EXPECT_NE(Wke().wkeShutdown, nullptr);
    EXPECT_EQ(Wke().wkeCreateWebView, nullptr);
    // Calls to what is missing do nothing.
    WkeEnableHighDPISupport();
    WkeShutdown();
    EXPECT_EQ(Wke().wkeShutdown, nullptr) << "forgotten after the shutdown";
}
