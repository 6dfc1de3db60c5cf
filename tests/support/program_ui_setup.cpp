/*
 * Loads the program's look into a test application in start-up's order: resources, then the init
 * definition, controls, language, shared definitions and theme styles. It stops at the first step
 * that fails and returns a failure naming that step, leaving the later steps undone.
 */
#include "program_ui_setup.h"

#include "app_resources.h"
#include "controls/register_service_controls.h"
#include "soui/values.h"
#include "uikit/register_controls.h"
#include "uikit/theme_style.h"
#include "uikit/uikit_resources.h"

::testing::AssertionResult LoadProgramUi(SOUI::SApplication& app, const SOUI::EmbeddedResource* extra,
                                         std::size_t count, bool serviceControls)
{
    SOUI::AddUikitResources(app);
    AddAppResources(app);
    // The test's resources are added last among the embedded resources, after the library's and
    // the program's.
    if (extra != nullptr)
        app.AddEmbeddedResources(extra, count);
    if (!app.LoadUiDef(L"UIDEF:XML_INIT"))
        return ::testing::AssertionFailure() << "UIDEF:XML_INIT did not load";
    SOUI::RegisterUikitControls(app.GetFactory());
    if (serviceControls)
        RegisterServiceControls(app.GetFactory());
    if (!SOUI::LoadLanguage(L"en", L"lang", L"en", L"LANGGLOBAL"))
        return ::testing::AssertionFailure() << "the English pack did not load";
    // Each shared definition must load; the failure message names the first one that did not,
    // converted to UTF-8.
    for (const wchar_t* def : {L"UIDEFGLOBAL:global_skin", L"UIDEFGLOBAL:global_style", L"UIDEFGLOBAL:global_color"})
        if (!app.LoadUiDef(def))
            return ::testing::AssertionFailure() << "did not load: " << SOUI::S_W2U8(def);
    pugi::xml_document theme;
    if (!app.LoadXmlDocument(theme, L"UIDEFGLOBAL:global_theme_style"))
        return ::testing::AssertionFailure() << "the theme styles did not load";
    // pugixml's child returns an empty node when the root has no themeStyle element, so this call
    // happens even then.
    SOUI::ApplyThemeStyle(theme.document_element().child("themeStyle"), nullptr);
    return ::testing::AssertionSuccess();
}
