#pragma once
// A second running copy of the program, found and raised.

// The lock that ActivateRunningInstance holds for a first copy.
inline constexpr const wchar_t* RUNNING_INSTANCE_LOCK = L"BVHEICConverter.exe";
// True when another copy of the program holds RUNNING_INSTANCE_LOCK; its main
// window is then restored and raised. False in the first copy, which then
// holds the lock until it ends.
bool ActivateRunningInstance();
