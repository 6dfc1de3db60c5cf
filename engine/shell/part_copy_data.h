#pragma once
// The payload the main window's parts and the ad bridge exchange in
// WM_COPYDATA (cbData 536, dwData 0). The text field keeps two-byte
// characters, as the payload's layout has them; nothing writes or reads it.
// The script pointer is valid only inside this process and only while the
// send lasts: a receiver never follows it for a message from another process.

#include <cstddef>
#include <cstdint>

// Runs `script` in the title bar's login page.
inline constexpr std::int32_t COPYDATA_RUN_JS = 20000;
// Runs `script` (the ad module's status for the page) in the bottom bar's ad page.
inline constexpr std::int32_t COPYDATA_AD_STATUS = 20002;

// Every byte is set: a fresh payload has the type -1 and zeros elsewhere.
struct CPartCopyData {
    std::int32_t type = -1;
    char16_t text[260] = {};
    std::uint32_t padding = 0;
    // The script to run: NUL-terminated UTF-16 text of the sender's process.
    const char16_t* script = nullptr;
};

static_assert(sizeof(CPartCopyData) == 536);
static_assert(offsetof(CPartCopyData, type) == 0);
static_assert(offsetof(CPartCopyData, text) == 4);
static_assert(offsetof(CPartCopyData, padding) == 524);
static_assert(offsetof(CPartCopyData, script) == 528);
