#pragma once
// GTK's start for the desktop backend: on X11, without what costs start-up
// time and serves nothing here.

namespace SOUI {

// Opens the X11 display (DISPLAY); false when there is none.
bool StartGtk();

} // namespace SOUI
