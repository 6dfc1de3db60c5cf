#pragma once
// Starting another program without a shell: the program (looked up in PATH
// unless it holds a '/') gets exactly the arguments given, so no character
// of a path can become a command or an option the caller did not write.

#include <string>
#include <vector>

// Starts argv[0] with argv and returns without waiting; it runs detached,
// in a session of its own. False when it could not be started.
bool StartProgram(std::vector<std::string> argv);
