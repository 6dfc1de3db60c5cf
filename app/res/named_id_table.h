#pragma once
// The named-id table of the layouts: every control name the program knows,
// with the id the kit gives it. The code never uses the ids (controls are
// found and events compared by name), but layouts may refer to "@id/name".

#include <cstddef>

namespace SOUI {
class SApplication;
}

// One entry of the table: a control name and its id.
struct NamedIdEntry {
    const wchar_t* name;
    int id;
};

// The first entry's id; every other name counts up from the next one.
inline constexpr int NAMED_ID_START = 65535;

// Sorted by name in ordinal order of the UTF-16 code units, so it can be
// searched by bisection.
extern const NamedIdEntry NamedIdTable[];
extern const std::size_t NamedIdCount;
// The same names, one pointer per entry and in the same order.
extern const wchar_t* const NamedIdNames[];

// Hands the table to the application's UI definition.
void InstallNamedIdTable(SOUI::SApplication& app);
