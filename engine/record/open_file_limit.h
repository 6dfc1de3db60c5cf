#pragma once
// Every listed file keeps its source open, so the program needs more open
// files than the usual default soft limit of 1024.

#include <cstdint>

// Raises the soft limit of open files to the hard limit (at least 8192 when
// the hard limit is unlimited). Call once at start-up; returns the soft limit
// now in force.
std::uint64_t RaiseOpenFileLimit();
