#pragma once
// Named pipes with a picture's name, for the code that must refuse them
// without opening them: opening a pipe for reading waits for a writer.

#include <filesystem>
#include <functional>

namespace testsupport {

// Makes a named pipe; a failure fails the test.
void MakeNamedPipe(const std::filesystem::path& path);

// Waits (bounded, see wait.h) for `done`. When it does not come, a writer
// opens the pipe and closes it again, so that code blocked opening it goes
// on and the test fails instead of hanging. False then.
bool WaitForUnblocking(const std::filesystem::path& pipe, const std::function<bool()>& done);

} // namespace testsupport
