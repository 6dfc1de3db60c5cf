#pragma once
// End codes of the tip dialog: the dialog returns them and the code that
// asked reads them.

inline constexpr int TIP_END_OK = 1;
inline constexpr int TIP_END_CANCEL = 2;
inline constexpr int TIP_END_CLOSE = 8;
inline constexpr int TIP_END_STACK = 100;
