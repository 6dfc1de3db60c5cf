/*
 * Merges the two compiled-in resource tables into one vector, built on first use, and wraps that
 * vector in a new embedded provider on each call.
 */
#include "res/program_res_provider.h"

#include <vector>

#include "app_resources.h"

namespace {

// Both compiled-in tables as one, made once.
const std::vector<SOUI::EmbeddedResource>& ProgramTable()
{
    // A function-local static is initialised once, even with concurrent first calls; AppResources
    // entries come first, then AppImageResources entries.
    static const std::vector<SOUI::EmbeddedResource> table = [] {
        std::vector<SOUI::EmbeddedResource> all;
        for (auto* part : {&AppResources, &AppImageResources}) {
            std::size_t count = 0;
            const SOUI::EmbeddedResource* entries = part(&count);
            all.insert(all.end(), entries, entries + count);
        }
        return all;
    }();
    return table;
}

} // namespace

SOUI::IResProvider* CreateProgramResProvider()
{
    const auto& table = ProgramTable();
    // The provider points into the static vector, which lives until program exit.
    return new SOUI::SResProviderEmbedded(table.data(), table.size());
}
