#pragma once
// Exports of the replacement account module for tests, beside GetVIPExport.

// The calls made so far, one line each ("Export.5()", "Product.13(\"...\")");
// the text stays valid until the next call of this export.
inline constexpr char kVipCallLogExport[] = "VipCallLog";
using VipCallLogFn = const wchar_t* (*)();

// Forgets the calls so far and reads the fixture again (BVHEIC_VIP_FIXTURE).
inline constexpr char kVipResetExport[] = "VipReset";
using VipResetFn = void (*)();

// Posts an account message (the user changed 31024, the login page tag
// 31025, signed out 31028) with its parameters to the window the module was
// given (the export object's 2nd operation), as the real module does. The
// module links nothing of the program, so the caller hands in its
// PostMessageW. False when no window was given (a reset keeps it).
inline constexpr char kVipPostToMainWndExport[] = "VipPostToMainWnd";
using VipPostFn = BOOL (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
using VipPostToMainWndFn = bool (*)(UINT msg, WPARAM wParam, LPARAM lParam, VipPostFn post);
