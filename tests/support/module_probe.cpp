/*
 * Copies a probe program, and if asked a library under the module's file name, into a fresh
 * temporary folder and runs the probe from there. The loader then finds only what was placed
 * beside it.
 */
#include "module_probe.h"

#include <chrono>
#include <filesystem>

#include "child_process.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

ProbeRun RunProbeBesideModule(const std::string& probe, const char* library, const std::string& moduleFile)
{
    // The test program's own folder, read from /proc/self/exe, is where the probe and the library
    // are looked up.
    const fs::path testFolder = fs::read_symlink("/proc/self/exe").parent_path();
    TempDir folder;
    fs::copy_file(testFolder / probe, folder / probe);
    if (library != nullptr)
        fs::copy_file(testFolder / library, folder / moduleFile);
    ChildProcess child({folder.File(probe)});
    ProbeRun run;
    run.started = child.Started();
    if (!run.started)
        return run;
    // All output is read before waiting for the exit, and each step is bounded by 30 seconds.
    run.output = child.ReadAll(std::chrono::seconds(30));
    run.exitCode = child.Wait(std::chrono::seconds(30));
    return run;
}
