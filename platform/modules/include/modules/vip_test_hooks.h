#pragma once
// Exports of the replacement account module for tests, beside GetVIPExport.

// The calls made so far, one line each ("Export.5()", "Product.13(\"...\")");
// the text stays valid until the next call of this export.
inline constexpr char kVipCallLogExport[] = "VipCallLog";
using VipCallLogFn = const wchar_t* (*)();

// Forgets the calls so far and reads the fixture again (BVHEIC_VIP_FIXTURE).
inline constexpr char kVipResetExport[] = "VipReset";
using VipResetFn = void (*)();
