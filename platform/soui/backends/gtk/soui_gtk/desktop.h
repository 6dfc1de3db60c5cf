#pragma once
// Choosing the backend at run time: programs that show windows call this at
// start; everything else (the unit tests) keeps the headless backend.

namespace SOUI {

// Installs the GTK backend and desktop services when an X11 display can be
// opened; false (the headless backend stays) when it cannot.
bool UseDesktopBackend();

} // namespace SOUI
