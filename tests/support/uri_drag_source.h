#pragma once
// A drag of files from another program, as a file manager makes it: a small
// GTK window of the test process offers a text/uri-list and the pointer,
// moved with XTest, carries it onto a point of the screen (XDND). Needs
// DISPLAY to name the X server the drop target runs on.

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Drags `paths` (absolute local paths) onto the screen point `x`, `y` and
// drops them there. True once the target accepted the drag, took the list
// and the drag ended; false (with `error` set) otherwise. `whileOver`, when
// given, runs while the drag is held over the point, before the drop.
bool DropFilesAt(const std::vector<std::string>& paths, int x, int y, std::string& error,
                 const std::function<void()>& whileOver = {});

} // namespace testsupport
