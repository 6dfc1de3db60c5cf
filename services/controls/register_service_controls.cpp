#include "controls/register_service_controls.h"

#include "controls/stars_rating.h"

void RegisterServiceControls(SOUI::SObjectFactoryMgr& factory)
{
    factory.RegisterWindowClass<SOUI::SStarsRating>(false);
}
