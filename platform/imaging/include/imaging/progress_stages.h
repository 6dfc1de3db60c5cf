#pragma once
// The stages a conversion reports and the slice of the row's 0-100 counter
// each one fills, in the order the engine registers their monitors.

#include <array>

struct ProgressStage {
    int stage;
    const char* tag; // the first five characters of the library's tag
    int base;
    int span;
};

inline constexpr std::array<ProgressStage, 5> kProgressStages = {{
    {0, "Load/", 0, 20},
    {2, "Resiz", 20, 20},
    {3, "Dithe", 40, 25},
    {4, "Dithe", 65, 20},
    {1, "Save/", 85, 15},
}};
