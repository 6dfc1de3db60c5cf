#pragma once
// An output name reserved in a folder held open from the reservation to the
// end of the job: the empty file is created in the folder as it was opened,
// and the picture is written, identified and removed relative to that same
// folder. A folder swapped for a link in between (where others may write in
// its parent) cannot send the picture anywhere else.
//
// The process keeps a list of the reservations still empty, so that the
// program's quick end can remove them while their jobs are still running.

#include <string>

#include "path/file_system.h"

class CReservedOutput {
public:
    CReservedOutput() = default;
    ~CReservedOutput();
    CReservedOutput(const CReservedOutput&) = delete;
    CReservedOutput& operator=(const CReservedOutput&) = delete;

    // Opens the folder of `wanted` and reserves the wanted name when free,
    // else title(1).ext, title(2).ext, ... (UniqueFileCandidate), by creating
    // the empty file there. Path() names the last name tried; true when this
    // call created it.
    bool Reserve(const std::wstring& wanted);
    bool Reserved() const;
    const std::wstring& Path() const { return m_path; }
    // Where the imaging library writes: the reserved name in the held folder.
    std::string WritePath() const;
    // After a write: the file that now holds the name (the library puts its
    // picture in place of the reservation); a name no longer held counts as
    // not reserved.
    void Refresh();
    // Removes the file at the name when it is still the one this job made or
    // wrote; never anything else.
    bool RemoveOwn();

    // The program is ending: removes every reservation still empty (each
    // only while it is the file its job made) and refuses new ones. Returns
    // how many it removed.
    static int RemoveAllEmpty();
    // Takes reservations again (for tests that ended in their process).
    static void AllowAgain();

private:
    void Close();
    void Forget();
    bool RemoveOwnLocked();

    int m_folder = -1;
    std::string m_name;
    std::wstring m_path;
    FileIdentity m_identity;
};
