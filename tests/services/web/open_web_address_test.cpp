// Only plain web addresses reach the browser: whatever else a page, the
// account module or a setting names is refused before the desktop sees it.

#include <gtest/gtest.h>

#include "recording_desktop.h"
#include "web/open_web_address.h"

TEST(OpenWebAddress, OnlyHttpAndHttpsAddressesWithAHostAreOpened)
{
    struct Case {
        const wchar_t* address;
        bool opened;
    };
    const Case cases[] = {
        {L"https://brivano.example/heic-to-jpg-converter/", true},
        {L"http://127.0.0.1:8080/a?b=c&d=%20", true},
        {L"HTTPS://Example.test/", true},
        {L"https://例え.test/パス", true},
        {L"", false},
        {L"file:///etc/passwd", false},
        {L"/home/user/photo.jpg", false},
        {L"javascript:alert(1)", false},
        {L"ftp://example.test/", false},
        {L"--help", false},
        {L"https://", false},
        {L"https:///etc/passwd", false},
        {L"httpx://example.test/", false},
        {L"https://example.test/ --option", false},
        {L"https://example.test/\nsecond", false},
        {L" https://example.test/", false},
    };
    for (const Case& c : cases) {
        RecordingDesktop desktop;
        SOUI::SetDesktopServices(&desktop);
        EXPECT_EQ(OpenWebAddress(c.address), c.opened) << c.address;
        EXPECT_EQ(desktop.opened.size(), c.opened ? 1u : 0u) << c.address;
        SOUI::SetDesktopServices(nullptr);
    }
}
