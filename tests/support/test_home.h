#pragma once
// Every test program runs in a home of its own (test_home.cpp, linked into
// each one): before any other code of the program runs, a fresh folder under
// the system's temporary folder holds HOME, the XDG base folders, the runtime
// folder and the program-data folder, so that nothing a test does (nor what
// GTK, WebKit, fontconfig or openbox do for it) lands in the user's real home.
// The folder goes when the program exits.
//
//   <root>/home           HOME
//   <root>/home/.config   XDG_CONFIG_HOME     (and .local/share, .cache, .local/state)
//   <root>/runtime        XDG_RUNTIME_DIR     (owner only)
//   <root>/data           BVHEIC_DATA_DIR
//
// The user-folder variables (XDG_DESKTOP_DIR, ...) are removed, so the
// desktop and the other user folders are those under the fresh HOME.

namespace testsupport {

// Holds <root>. A program started by a test inherits it and so keeps the
// folders its parent gave it, also those a test set for it on purpose.
inline constexpr const char* kTestHomeVariable = "BVHEIC_TEST_HOME";

} // namespace testsupport
