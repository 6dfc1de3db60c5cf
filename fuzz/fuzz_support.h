#pragma once
// What every fuzz target shares.

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Starts the library once per process, its temporary files in a private
// folder, with a small memory pool and smaller picture limits so that a few
// bytes claiming a huge picture fail fast instead of filling the memory of
// the fuzzing machine.
void StartLibrary();
// That private folder.
const std::string& Scratch();
// Writes `data` into a file of that folder whose extension is the input
// format `pick` chooses (modulo their count): its path, "" when it could not.
std::string WriteInput(uint8_t pick, const uint8_t* data, size_t size);

} // namespace fuzz
