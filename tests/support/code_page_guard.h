#pragma once
// Sets the process's ANSI and OEM code pages for one test and puts the
// UTF-8 defaults back afterwards.

#include <gtest/gtest.h>

#include "win/codepage.h"

class CodePageGuard {
public:
    CodePageGuard(UINT acp, UINT oem) { EXPECT_TRUE(win::SetCodePages(acp, oem)) << acp << "/" << oem; }
    ~CodePageGuard() { win::SetCodePages(CP_UTF8, CP_UTF8); }
    CodePageGuard(const CodePageGuard&) = delete;
    CodePageGuard& operator=(const CodePageGuard&) = delete;
};
