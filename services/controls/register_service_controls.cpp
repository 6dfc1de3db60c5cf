/*
 * Adds the star rating and the web view to the factory's window classes, so layouts can create
 * them by name.
 */
#include "controls/register_service_controls.h"

#include "controls/stars_rating.h"
#include "web/wke_webkit.h"

void RegisterServiceControls(SOUI::SObjectFactoryMgr& factory)
{
    factory.RegisterWindowClass<SOUI::SStarsRating>(false);
    factory.RegisterWindowClass<SOUI::SWkeWebkit>();
}
