#pragma once
// How a program starts when the module it binds is missing or broken: a
// probe program run from a folder of its own, beside the module it should
// find there.

#include <optional>
#include <string>

struct ProbeRun {
    bool started = false;
    std::string output; // standard output and error, to the end
    std::optional<int> exitCode;
};

// Copies `probe`, a program beside this test program, into a fresh folder,
// with `library` (also beside this test program) as `moduleFile` unless it
// is null, and runs it to its end.
ProbeRun RunProbeBesideModule(const std::string& probe, const char* library, const std::string& moduleFile);
