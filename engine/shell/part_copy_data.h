#pragma once
// The payload the main window's parts and the ad bridge exchange in
// WM_COPYDATA (cbData 536, dwData 0). Wide characters are two bytes here, as
// the payload's peers expect. The script pointer is valid only inside this
// process: a receiver never follows it for a message from another process.

#include <cstddef>
#include <cstdint>

// Runs `script` in the title bar's login page.
inline constexpr std::int32_t COPYDATA_RUN_JS = 20000;
// Hands the ad area's status (`text`) to the bottom bar's page.
inline constexpr std::int32_t COPYDATA_AD_STATUS = 20002;

struct CPartCopyData {
    std::int32_t type = 0;
    char16_t text[260] = {};
    const char16_t* script = nullptr;
};

static_assert(sizeof(CPartCopyData) == 536);
static_assert(offsetof(CPartCopyData, type) == 0);
static_assert(offsetof(CPartCopyData, text) == 4);
static_assert(offsetof(CPartCopyData, script) == 528);
