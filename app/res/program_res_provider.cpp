#include "res/program_res_provider.h"

#include "app_resources.h"

SOUI::IResProvider* CreateProgramResProvider()
{
    std::size_t count = 0;
    const SOUI::EmbeddedResource* table = AppResources(&count);
    return new SOUI::SResProviderEmbedded(table, count);
}
