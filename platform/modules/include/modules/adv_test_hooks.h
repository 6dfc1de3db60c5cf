#pragma once
// Exports of the replacement ad module for tests, beside its four functions.

// The calls made so far, one line each ("Adv.2(\"a\",\"b\",\"c\")",
// "Adv.3(registered)", "Adv.4(\"u1\")"); valid until the next call of this export.
inline constexpr char kAdvCallLogExport[] = "AdvCallLog";
using AdvCallLogFn = const wchar_t* (*)();

// Forgets the calls so far.
inline constexpr char kAdvResetExport[] = "AdvReset";
using AdvResetFn = void (*)();

// Notes "Adv.status(\"<status>\")" and starts a thread of the module that
// hands `status` to the registered callback's OnAdStatus and then calls
// `returned(context)` (when set) on that thread. False without a registered
// callback. Releasing the manager waits for the thread, as a module that owns
// its threads does.
inline constexpr char kAdvSendStatusExport[] = "AdvSendStatusFromThread";
using AdvSendStatusFn = bool (*)(const wchar_t* status, void (*returned)(void*), void* context);
