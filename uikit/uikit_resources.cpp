/*
 * Hands the table and count from UikitResources to the application's embedded resources.
 */
#include "uikit/uikit_resources.h"

const SOUI::EmbeddedResource* UikitResources(std::size_t* count);

namespace SOUI {

void AddUikitResources(SApplication& app)
{
    std::size_t count = 0;
    const EmbeddedResource* table = UikitResources(&count);
    app.AddEmbeddedResources(table, count);
}

} // namespace SOUI
