#pragma once
// The imaging library as the program reaches it. The program does not link
// it: its four exports (imaging/img_convert.h) are answered here, and the
// library is mapped on their first call, found by the program's own library
// search path as a linked library would be. A library that cannot be mapped
// is told once on stderr; then OnInitMagick answers false and
// CrceateImgConvert null, as for a converter the library could not make.

#include <functional>

// What starts the library (OnInitMagick with the program's folders). It runs
// once, before the first converter is made, or at EnsureImagingStarted,
// whichever comes first, on the thread that asks; other threads that want a
// converter meanwhile wait for it. Setting it again (or null) forgets
// whether the previous one ran.
void SetImagingStarter(std::function<void()> starter);

// Runs the starter now unless it has run.
void EnsureImagingStarted();

// Whether the library is mapped into the process.
bool IsImagingLibraryLoaded();
