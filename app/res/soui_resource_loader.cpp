#include "res/soui_resource_loader.h"

#include <sstream>

#include <pugixml.hpp>

#include "res/program_res_provider.h"
#include "soui/app.h"
#include "uikit/theme_style.h"

namespace {

// The element each kind takes from the document's root.
const char* KindElement(int kind)
{
    switch (kind) {
    case SOUI_RES_STYLE:
        return "style";
    case SOUI_RES_THEME_STYLE:
        return "themeStyle";
    case SOUI_RES_SKIN:
        return "skin";
    case SOUI_RES_COLOR:
        return "color";
    case SOUI_RES_STRING:
        return "string";
    default:
        return nullptr;
    }
}

// Type and name, joined by the one colon of the text.
bool IsTypeAndName(const std::wstring& id)
{
    std::wstring type, name;
    return SOUI::SplitResourceId(id, type, name) && name.find(L':') == std::wstring::npos;
}

} // namespace

SSouiResourceLoader::~SSouiResourceLoader()
{
    if (m_provider) {
        if (SOUI::SApplication* app = SOUI::SApplication::getSingletonPtr())
            app->RemoveResProvider(m_provider);
    }
}

int SSouiResourceLoader::Load(HINSTANCE /*instance: the compiled-in tables are the program's*/,
                              const std::wstring& name)
{
    SOUI::SApplication* app = SOUI::SApplication::getSingletonPtr();
    if (app == nullptr)
        return 0;
    if (!m_provider) {
        m_provider.Attach(CreateProgramResProvider());
        app->AddResProvider(m_provider);
    }
    const char* element = KindElement(m_kind);
    if (element == nullptr || !IsTypeAndName(name))
        return 0;
    pugi::xml_document doc;
    if (!app->LoadXmlDocument(doc, name))
        return 0;
    pugi::xml_node node = doc.document_element().child(element);
    if (!node)
        return 0;
    if (m_kind == SOUI_RES_THEME_STYLE) {
        SOUI::ApplyThemeStyle(node, nullptr);
        return 1;
    }
    // The UI definition takes a single section as a document of its own.
    std::ostringstream xml;
    node.print(xml, "", pugi::format_raw);
    app->GetUiDef().Load(xml.str());
    return 1;
}
