// The web engine loader when the engine cannot be used: a folder without the
// engine, or an engine without its initialisation function. Nothing is bound,
// nothing is reported, and every call the program makes later is harmless.

#include <gtest/gtest.h>

#include "web/wke_engine.h"
#include "win/message_box.h"

TEST(WkeUnusableEngine, NothingIsBoundNoBoxIsShownAndLaterCallsDoNothing)
{
    win::StartMessageBoxRecording();
    EXPECT_FALSE(LoadWkeEngine());
    EXPECT_TRUE(win::StopMessageBoxRecording().empty()) << "only missing functions of a usable engine are reported";

#define WKE_EXPECT_UNBOUND(result, name, params) EXPECT_EQ(Wke().name, nullptr) << #name;
    WKE_API_LIST(WKE_EXPECT_UNBOUND)
#undef WKE_EXPECT_UNBOUND
    WkeEnableHighDPISupport();
    WkeShutdown();
    WkeShutdown();
}
