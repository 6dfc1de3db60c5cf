/*
 * Registers the layouts table first and then the pictures table with the application.
 */
#include "app_resources.h"

#include "soui/app.h"

void AddAppResources(SOUI::SApplication& app)
{
    std::size_t count = 0;
    const SOUI::EmbeddedResource* table = AppResources(&count);
    app.AddEmbeddedResources(table, count);
    table = AppImageResources(&count);
    app.AddEmbeddedResources(table, count);
}
