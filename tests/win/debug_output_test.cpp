/*
 * Debug capture keeps only output written between start and stop, reading narrow text as UTF-8
 * with U+FFFD for bad bytes. Stopping returns the captured text and empties it.
 */
#include <gtest/gtest.h>

#include "win/debug_output.h"

TEST(DebugOutput, CapturesWideAndUtf8TextOnlyWhileCapturing)
{
    OutputDebugStringW(L"before ");
    win::StartDebugCapture();
    OutputDebugStringW(L"线程取消： id 7\n");
    OutputDebugStringA("caf\xC3\xA9 \x80!");
    EXPECT_EQ(win::PeekDebugCapture(), L"线程取消： id 7\ncafé \uFFFD!");
    EXPECT_EQ(win::StopDebugCapture(), L"线程取消： id 7\ncafé \uFFFD!");
    OutputDebugStringW(L"after");
    EXPECT_EQ(win::PeekDebugCapture(), L"");
}
