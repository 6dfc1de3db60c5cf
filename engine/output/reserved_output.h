#pragma once
// An output name reserved in a folder held open from the reservation to the
// end of the job: the empty file is created in the folder as it was opened,
// and the picture is written, identified and removed relative to that same
// folder. A folder swapped for a link in between (where others may write in
// its parent) cannot send the picture anywhere else.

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
    bool Reserved() const { return m_identity.valid; }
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

private:
    void Close();

    int m_folder = -1;
    std::string m_name;
    std::wstring m_path;
    FileIdentity m_identity;
};
